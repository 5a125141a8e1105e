/*
 * Parses a VGM byte image into a VgmFile for the tests. readVgm checks the magic and the
 * end-of-file offset, copies a few header fields, then walks the command stream from the data
 * offset, stamping each chip write with the running sample count until the 0x66 end command. It
 * then requires the GD3 tag to start right after that command. Any problem stops reading and is
 * recorded in vgm.fault, not thrown. ym2612Channel and sn76489Channel replay the stored writes up
 * to a time to rebuild one channel's pitch, level and silence.
 */
#include "support/vgm_reader.h"

#include <cmath>

namespace quillwave::test {
namespace {

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    // The top byte is cast before its shift so that a byte with bit 7 set does not land in int's
    // sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void readGd3(std::span<const std::uint8_t> bytes, std::size_t at, VgmFile& vgm)
{
    if (at + 12 > bytes.size() || std::string(bytes.begin() + at, bytes.begin() + at + 4) != "Gd3 ") {
        vgm.fault = "no GD3 tag at its offset";
        return;
    }
    // The length at at + 8 counts only the bytes after the 12-byte tag header, so the tag must end
    // exactly at the file's end.
    const std::size_t end = at + 12 + le32(bytes, at + 8);
    if (end != bytes.size()) {
        vgm.fault = "the GD3 tag's length does not reach the end of the file";
        return;
    }
    std::string field;
    // Reads UTF-16LE units in pairs. Each zero unit closes a field, so a last field without a
    // terminator is dropped.
    for (std::size_t i = at + 12; i + 1 < end; i += 2) {
        const int unit = bytes[i] | bytes[i + 1] << 8;
        if (unit == 0) {
            vgm.gd3.push_back(field);
            field.clear();
        } else {
            field += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
    }
    if (vgm.gd3.size() != 11)
        vgm.fault = "the GD3 tag does not hold eleven strings";
}

} // namespace

VgmFile readVgm(std::span<const std::uint8_t> bytes)
{
    VgmFile vgm;
    if (bytes.size() < 0x80 || std::string(bytes.begin(), bytes.begin() + 4) != "Vgm ") {
        vgm.fault = "not a VGM file";
        return vgm;
    }
    // The stored offset is relative to 0x04 itself, so a 0x200-byte file stores 0x1FC.
    if (le32(bytes, 0x04) + 4 != bytes.size()) {
        vgm.fault = "the end-of-file offset is not the file's length";
        return vgm;
    }
    vgm.version = le32(bytes, 0x08);
    vgm.snClock = le32(bytes, 0x0C);
    vgm.totalSamples = le32(bytes, 0x18);
    vgm.ym2612Clock = le32(bytes, 0x2C);
    // The data offset is relative to 0x34.
    std::size_t at = 0x34 + le32(bytes, 0x34);
    // A zero GD3 offset means there is no tag; any other value is relative to 0x14.
    const std::size_t gd3 = le32(bytes, 0x14) == 0 ? 0 : 0x14 + le32(bytes, 0x14);
    std::int64_t time = 0;
    for (;;) {
        if (at >= bytes.size()) {
            vgm.fault = "the data has no end command";
            return vgm;
        }
        const std::uint8_t c = bytes[at];
        // need(n) checks that the whole command lies inside the file; a cut command falls through
        // to the fault branch.
        const auto need = [&](std::size_t n) { return at + n <= bytes.size(); };
        if (c == 0x66) {
            ++at;
            break;
        } else if ((c == 0x50 || c == 0x30) && need(2)) {
            vgm.writes.push_back({time, c, 0, bytes[at + 1]});
            at += 2;
        } else if ((c == 0x52 || c == 0x53) && need(3)) {
            vgm.writes.push_back({time, c, bytes[at + 1], bytes[at + 2]});
            at += 3;
        } else if (c == 0x61 && need(3)) {
            time += bytes[at + 1] | bytes[at + 2] << 8;
            at += 3;
        } else if (c == 0x62 || c == 0x63) {
            // One 60 Hz frame and one 50 Hz frame at 44100 Hz: 44100 / 60 = 735 and 44100 / 50 =
            // 882.
            time += c == 0x62 ? 735 : 882;
            ++at;
        } else if ((c & 0xF0) == 0x70) {
            // 0x7n waits n + 1 samples, so 0x73 waits 4.
            time += (c & 0x0F) + 1;
            ++at;
        } else {
            vgm.fault = "unknown or cut command at " + std::to_string(at);
            return vgm;
        }
    }
    vgm.waitedSamples = time;
    // Here at points just past the end command.
    if (gd3 != at)
        vgm.fault = "the GD3 tag does not follow the end command";
    else
        readGd3(bytes, gd3, vgm);
    return vgm;
}

ChannelSound ym2612Channel(const VgmFile& vgm, int channel, std::int64_t time)
{
    // Channels 3..5 are written through 0x53; c is the channel's index within its port.
    const std::uint8_t port = channel < 3 ? 0x52 : 0x53;
    const int c = channel % 3;
    int latch = 0, high = 0, low = 0, tl = 127, multiple = 1;
    bool keyed = false;
    for (const VgmCommand& w : vgm.writes) {
        if (w.time >= time)
            break;
        // Key on/off goes only through port 0's register 0x28, whose low bits number channels 0..2
        // as 0..2 and 3..5 as 4..6. Bit 7 is the fourth operator's key.
        if (w.command == 0x52 && w.address == 0x28 && (w.data & 7) == (channel < 3 ? c : c + 4))
            keyed = (w.data & 0x80) != 0;
        // One latch for the high bytes of all six channels, on both ports: a channel's low
        // byte takes whatever high byte was written last, its own or another channel's.
        if ((w.command == 0x52 || w.command == 0x53) && w.address >= 0xA4 && w.address <= 0xA6)
            latch = w.data;
        if (w.command != port)
            continue;
        // The high byte takes effect only when the low byte is written, so it takes the latch as
        // it stands at that moment.
        if (w.address == 0xA0 + c) {
            high = latch;
            low = w.data;
        } else if (w.address == 0x4C + c)
            tl = w.data & 0x7F;
        else if (w.address == 0x3C + c)
            multiple = w.data & 0x0F;
    }
    ChannelSound sound;
    const int block = high >> 3 & 7;
    const int fnum = (high & 7) << 8 | low;
    // For example, a clock of 7670453 with block 4, fnum 644 and multiple 1 gives 644 × 53267 ×
    // 2^-17 ≈ 261.7 Hz. Multiple 0 counts as one half.
    sound.hz = fnum * std::ldexp(vgm.ym2612Clock / 144.0, block - 21) * (multiple == 0 ? 0.5 : multiple);
    // Each total-level step is 0.75 dB.
    sound.decibels = -0.75 * tl;
    sound.silent = !keyed || tl == 127;
    return sound;
}

ChannelSound sn76489Channel(const VgmFile& vgm, int channel, std::int64_t time)
{
    const std::uint8_t command = channel < 3 ? 0x50 : 0x30;
    const int c = channel % 3;
    int latched = -1, period = 0, attenuation = 15;
    for (const VgmCommand& w : vgm.writes) {
        if (w.time >= time)
            break;
        if (w.command != command)
            continue;
        if (w.data & 0x80) {
            latched = w.data >> 4 & 7; // channel × 2 + (1 for attenuation)
            if (latched == c * 2)
                period = (period & 0x3F0) | (w.data & 0x0F);
            else if (latched == c * 2 + 1)
                attenuation = w.data & 0x0F;
        } else if (latched == c * 2) {
            // A data byte gives the upper six bits of the 10-bit period, but only while this
            // channel's tone register is latched.
            period = (period & 0x0F) | (w.data & 0x3F) << 4;
        }
    }
    ChannelSound sound;
    // The clock field's top four bits are masked off and not used as clock.
    const std::uint32_t clock = vgm.snClock & 0x0FFFFFFF;
    // A clock of 3579545 and period 254 give 3579545 / 8128 ≈ 440.4 Hz. Period 0 yields 0 Hz.
    sound.hz = period > 0 ? clock / (32.0 * period) : 0.0;
    // Each attenuation step is 2 dB; 15 counts as silent.
    sound.decibels = -2.0 * attenuation;
    sound.silent = attenuation == 15 || period == 0;
    return sound;
}

} // namespace quillwave::test
