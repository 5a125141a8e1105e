#pragma once
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "analysis/frame_geometry.h"

namespace quillwave {

inline constexpr int kStoreRowLength = 128;

// One sinusoid of one voice in one frame.
struct Component {
    std::int32_t amplitude = 0;   // peak, in residual sample units; 0 = absent
    std::int32_t frequencyE4 = 0; // 1/10000 Hz
    std::int32_t phase16 = 0;     // 1/65536 turn, at the frame's first sample

    friend bool operator==(const Component&, const Component&) = default;
};

inline constexpr int componentIndex(int voice, int slot) { return voice * kSlotsPerVoice + slot; }

// Memory that comes zeroed from the system (calloc): elements are not written at
// construction, so pages nobody writes are never touched, and a plane sized for the longest
// input costs a short one nothing.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&)
    {}
    T* allocate(std::size_t n)
    {
        if (void* p = std::calloc(n, sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    // A value-initialised element is the zero already there; copies are made as usual.
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) > 0)
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

// Every component found: three planes of kMaxFrames rows of 128 columns. They come zeroed
// from the system, so a new store costs only the rows a job writes; reset clears every row.
class ComponentStore {
public:
    ComponentStore();

    void reset();

    Component componentAt(std::int32_t frame, int voice, int slot) const
    {
        const std::size_t i = cell(frame, componentIndex(voice, slot));
        return {amplitude_[i], frequencyE4_[i], phase16_[i]};
    }
    void storeComponent(std::int32_t frame, int voice, int slot, const Component& c)
    {
        const std::size_t i = cell(frame, componentIndex(voice, slot));
        amplitude_[i] = c.amplitude;
        frequencyE4_[i] = c.frequencyE4;
        phase16_[i] = c.phase16;
    }

    static constexpr std::int32_t rowCount() { return kMaxFrames; }

private:
    static std::size_t cell(std::int32_t frame, int column)
    {
        return static_cast<std::size_t>(frame) * kStoreRowLength + static_cast<std::size_t>(column);
    }

    using Plane = std::vector<std::int32_t, ZeroedAllocator<std::int32_t>>;
    Plane amplitude_;
    Plane frequencyE4_;
    Plane phase16_;
};

} // namespace quillwave
