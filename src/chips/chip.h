#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "chips/vgm_writer.h"

namespace quillwave::chips {

// What to do with a pitch below what a chip can play.
enum class LowNotes { Octave, Mute };

struct ChipOptions {
    std::uint32_t clock = 0; // 0: the chip's own
    LowNotes low = LowNotes::Octave;
};

// What one voice should sound like in one frame.
struct VoiceTarget {
    bool sounds = false;
    double hz = 0.0;
    double decibels = 0.0; // against the file's loudest voice, so never above 0
};

// What a chip did with a voice it could not play as asked.
enum class Adjustment {
    None,
    RaisedOctaves, // below the chip's lowest pitch: played octaves up
    PitchMuted,    // out of the chip's pitch range: silent
    BelowFloor,    // quieter than the chip's quietest step: silent
};

// What the chip plays for a voice in a frame.
struct VoicePlayed {
    bool sounds = false;
    double hz = 0.0;
    double decibels = 0.0; // against the file's loudest voice
    Adjustment adjustment = Adjustment::None;
};

// One kind of chip (or pair of chips) that sounds the six voices: it maps a voice's pitch and
// level to its registers and writes those that changed. One unit per chip; the VGM export
// and the render are the same for all.
class Chip {
public:
    virtual ~Chip() = default;
    // The header fields of the chip: its clock and variant.
    virtual void describe(VgmWriter& vgm) const = 0;
    // The initialisation, once, before the first frame.
    virtual void start(VgmWriter& vgm) = 0;
    // A frame of one voice: writes the registers that change and says what sounds.
    virtual VoicePlayed play(int voice, const VoiceTarget& target, VgmWriter& vgm) = 0;
};

// What the program knows about a chip target.
struct ChipModel {
    std::string_view name;        // on the command line: "ym2612"
    std::string_view displayName; // in the report and the window: "YM2612"
    std::string_view fileSuffix;  // replaces ".dat": ".ym2612.vgm"
    std::uint32_t defaultClock;
    // Register writes the initialisation takes, and the most any frame takes after it.
    int startWrites;
    int maxWritesPerFrame;
    // The mean absolute value (16-bit sample units) of one voice at the file's loudest level as
    // libgme plays the VGM; the render scales by it to put the voices back at the file's levels.
    double renderedLoudest;
    // Samples by which libgme's output lags the VGM's time.
    int renderLatency;
    std::unique_ptr<Chip> (*make)(const ChipOptions& options);
};

// The chip targets, in the order the window offers them.
std::span<const ChipModel* const> chipModels();
// The target of that name, or nullptr.
const ChipModel* findChipModel(std::string_view name);

} // namespace quillwave::chips
