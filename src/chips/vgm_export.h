#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/frame_geometry.h"
#include "chips/chip.h"
#include "output/parameter_file_reader.h"

namespace quillwave::chips {

// How the chip plays a parameter file: the options of export and render alike.
struct ChipSettings {
    const ChipModel* model = nullptr;
    ChipOptions options;
    bool staggered = false;                // the file was converted with stagger: each voice's writes at its offset
    bool track = false;                    // reorder each frame's pairs so that the voices move least
    std::array<bool, kVoiceCount> muted{}; // voices left silent (after the reordering)
};

// How far the chip's voices lie from the file, over the voice-frames that sound on both.
struct Deviation {
    std::int64_t frames = 0;
    double centsSum = 0.0;
    double centsMax = 0.0;
    double decibelsSum = 0.0;
    double decibelsMax = 0.0;
    std::int64_t raisedOctaves = 0; // below the chip's range, played octaves up
    std::int64_t pitchMuted = 0;    // out of the chip's range, silent
    std::int64_t belowFloor = 0;    // below the chip's quietest step, silent

    void add(const Deviation& other);
};

struct ChipReport {
    std::array<Deviation, kVoiceCount> voices;
    Deviation all;
    std::int64_t bytes = 0;         // of the VGM, uncompressed
    double seconds = 0.0;           // its length
    int startWrites = 0;            // the initialisation
    int mostWritesInFrame = 0;      // after it
    std::int64_t semitoneJumps = 0; // voice-frames whose pitch moved more than a semitone
};

struct VgmExport {
    std::vector<std::uint8_t> bytes; // the VGM file, uncompressed
    std::int64_t samples = 0;        // its length at 44100 Hz
    ChipReport report;
};

// The file played by the chip, as a VGM: the chip initialised once, then for every frame the
// registers that changed and a wait of one frame.
VgmExport exportVgm(const ParameterFile& file, const ChipSettings& settings, const Gd3Tag& tag);

// The tag of a VGM made from `parameterFilePath`: its name as the title, this program as the
// creator, today's date.
Gd3Tag tagFor(const std::string& parameterFilePath, const ChipSettings& settings);

// "voice.dat" gives "voice.ym2612.vgm" (".vgz" with `compressed`).
std::string vgmPath(const std::string& parameterFilePath, const ChipModel& model, bool compressed = false);

} // namespace quillwave::chips
