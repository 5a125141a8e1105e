#pragma once
#include <QString>
#include <array>
#include <atomic>
#include <functional>

#include "chips/chip.h"
#include "preview/render.h"

namespace quillwave::app {

// How the window's preview sounds: the two oscillators of the sine preview, or a chip through
// libgme. The order is the order of the window's list.
enum class PreviewKind { Sine, Square, Ym2612, Sn76489Pair };

struct PreviewChoice {
    PreviewKind kind = PreviewKind::Sine;
    bool track = false; // each frame's pairs reordered to follow their sounds
    std::array<bool, kVoiceCount> muted{};

    bool operator<(const PreviewChoice& other) const;
};

// The list's entries: "サイン", "矩形", "YM2612", "SN76489×2".
QString previewKindName(PreviewKind kind);
constexpr int kPreviewKindCount = 4;

// The chip a kind plays through, or nullptr for the oscillators.
const chips::ChipModel* chipOf(PreviewKind kind);

// The preview of a parameter file as chosen, at `sampleRate` (a chip's 44100 Hz resampled to
// it), as long as the sine preview and lined up with it. A chip render reports its share done
// (0 to 1) and stops, giving nothing, when `stop` is set.
preview::PreviewAudio renderChoice(const ParameterFile& file, const PreviewChoice& choice, int sampleRate,
                                   const std::function<void(double)>& progress, const std::atomic<bool>& stop);

} // namespace quillwave::app
