#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillwave::chips {

// VGM counts time in samples at 44100 Hz, whatever the chips.
inline constexpr int kVgmSampleRate = 44100;

// Header fields the chip units fill in (version 1.51 layout).
namespace vgm_header {
inline constexpr int kSn76489Clock = 0x0C;
inline constexpr int kSn76489Feedback = 0x28;   // 16 bits
inline constexpr int kSn76489ShiftWidth = 0x2A; // 8 bits
inline constexpr int kSn76489Flags = 0x2B;      // 8 bits
inline constexpr int kYm2612Clock = 0x2C;
// Set in a clock field: two chips of the kind.
inline constexpr std::uint32_t kDualChip = 0x40000000;
} // namespace vgm_header

// The GD3 tag: what a player shows about the file.
struct Gd3Tag {
    std::string title;   // UTF-8
    std::string creator; // who made the VGM: the program and its version
    std::string date;    // "yyyy/mm/dd"
    std::string notes;
};

// One VGM file as it is built: register writes and waits in time order, then the header and
// the GD3 tag around them. Consecutive waits are merged into the fewest commands.
class VgmWriter {
public:
    VgmWriter();

    void setHeaderByte(int offset, std::uint8_t value);
    void setHeaderWord16(int offset, std::uint16_t value);
    void setHeaderWord32(int offset, std::uint32_t value);

    // A register write of a chip: the command byte and one or two bytes after it.
    void write(std::uint8_t command, std::uint8_t data);
    void write(std::uint8_t command, std::uint8_t address, std::uint8_t data);
    void wait(std::int64_t samples);

    // Register writes so far, and the time reached (samples).
    std::int64_t writes() const { return writes_; }
    std::int64_t samples() const { return samples_; }

    // The whole file: header, data, end command, GD3 tag.
    std::vector<std::uint8_t> finish(const Gd3Tag& tag);

private:
    void flushWait();

    std::vector<std::uint8_t> header_;
    std::vector<std::uint8_t> data_;
    std::int64_t pendingWait_ = 0;
    std::int64_t samples_ = 0;
    std::int64_t writes_ = 0;
};

// The bytes gzip-compressed (a .vgz file).
std::vector<std::uint8_t> gzipBytes(std::span<const std::uint8_t> bytes);

} // namespace quillwave::chips
