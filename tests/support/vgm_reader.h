#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillwave::test {

// A VGM file read back for the tests, without the exporter's code: the header fields the
// exports set, and every command with the time it falls on.
struct VgmCommand {
    std::int64_t time = 0; // samples at 44100 Hz
    std::uint8_t command = 0;
    std::uint8_t address = 0; // YM2612 commands only
    std::uint8_t data = 0;
};

struct VgmFile {
    std::string fault; // what is wrong with the file; empty when it reads cleanly
    std::uint32_t version = 0;
    std::uint32_t snClock = 0;
    std::uint32_t ym2612Clock = 0;
    std::uint32_t totalSamples = 0;
    std::int64_t waitedSamples = 0; // the sum of the waits
    std::vector<VgmCommand> writes;
    std::vector<std::string> gd3; // the eleven strings, as UTF-8 (ASCII only needed here)
};

VgmFile readVgm(std::span<const std::uint8_t> bytes);

// The sound of one channel at some time, rebuilt from the register writes.
struct ChannelSound {
    double hz = 0.0;
    double decibels = 0.0; // the chip's attenuation, negative
    bool silent = true;
};

// Replays the writes up to (not including) `time`. YM2612: channel 0..5 (port 1 is 3..5), the
// fourth operator; SN76489 pair: channel 0..5 as chip × 3 + tone channel.
ChannelSound ym2612Channel(const VgmFile& vgm, int channel, std::int64_t time);
ChannelSound sn76489Channel(const VgmFile& vgm, int channel, std::int64_t time);

} // namespace quillwave::test
