// Writes the seed corpus of the input-path fuzzer: valid files of every accepted kind and
// the malformed shapes a parser must survive. Usage: make_seeds OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/wave_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits, low byte first; higher bits are dropped, so 0xFFFE gives FE FF.
void u16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Little-endian: byte i holds bits 8i to 8i+7.
void u32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies exactly four characters, never the terminator.
void tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Aggregate order is tag, channels, rate, bits, size, so {1, 2, 44100, 16} is stereo 16-bit PCM
// with the default size of 16.
struct Fmt {
    std::uint32_t tag = 1;
    std::uint32_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint32_t bits = 16;
    std::uint32_t size = 16; // declared and written size of the chunk's data
};

Bytes fmtChunk(const Fmt& f)
{
    Bytes b;
    tag(b, "fmt ");
    u32(b, f.size);
    Bytes body;
    u16(body, f.tag);
    u16(body, f.channels);
    u32(body, f.rate);
    // Byte rate and block size come from the fields, in unsigned arithmetic; for example, stereo
    // at 44100 Hz and 16 bits gives 176400 and 4.
    u32(body, f.rate * f.channels * f.bits / 8);
    u16(body, f.channels * f.bits / 8);
    u16(body, f.bits);
    // The six fields fill exactly 16 bytes. A larger size pads with zeros, and a smaller one cuts
    // fields off: 14 drops the bits field, and 0 leaves only the chunk header.
    body.resize(f.size, 0);
    append(b, body);
    return b;
}

// A short chord, so the samples are neither silent nor trivial.
std::vector<std::int16_t> chord(int frames, int channels)
{
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // The peak magnitude stays under 18000, so the cast never leaves the int16 range. Each
            // channel's first tone scales with c + 1, so stereo channels differ.
            const double v = 12000 * std::sin(0.031 * i * (c + 1)) + 6000 * std::sin(0.173 * i);
            out.push_back(static_cast<std::int16_t>(v));
        }
    return out;
}

Bytes samples(int frames, int channels)
{
    Bytes b;
    for (const std::int16_t s : chord(frames, channels))
        u16(b, static_cast<std::uint16_t>(s));
    return b;
}

Bytes dataChunk(const Bytes& payload, std::int64_t declared = -1)
{
    Bytes b;
    tag(b, "data");
    // A negative declared value writes the payload's real size; any other value is written as the
    // size, whatever the payload holds.
    u32(b, declared >= 0 ? static_cast<std::uint32_t>(declared) : static_cast<std::uint32_t>(payload.size()));
    append(b, payload);
    return b;
}

// The declared size and the bytes present are independent, which lets a chunk lie about its length
// or leave out a pad byte; its body is 0x41 filler.
Bytes chunk(const char* t, std::uint32_t declared, std::size_t present)
{
    Bytes b;
    tag(b, t);
    u32(b, declared);
    b.resize(8 + present, 0x41);
    return b;
}

Bytes riff(const std::vector<Bytes>& chunks)
{
    Bytes body;
    for (const Bytes& c : chunks)
        append(body, c);
    Bytes b;
    tag(b, "RIFF");
    // The RIFF size counts the "WAVE" tag plus every chunk.
    u32(b, static_cast<std::uint32_t>(4 + body.size()));
    tag(b, "WAVE");
    append(b, body);
    return b;
}

// Well-formed files come from the program's own writer; the other formats are put together
// here, as nothing writes them on purpose.
Bytes wave(const Fmt& f, int frames)
{
    const int channels = static_cast<int>(f.channels);
    // Only plain 16-bit PCM with a 16-byte fmt chunk takes the writer's path.
    if (f.tag == 1 && f.bits == 16 && f.size == 16)
        return quillwave::encodeWave(chord(frames, channels), channels, static_cast<int>(f.rate));
    return riff({fmtChunk(f), dataChunk(samples(frames, channels))});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int written = 0;
    // Any failure to open or fully write a seed ends the program with status 1.
    auto put = [&](const char* name, const Bytes& bytes) {
        const std::string path = folder + "/" + name;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            std::perror(path.c_str());
            std::exit(1);
        }
        std::fclose(out);
        ++written;
    };

    const Fmt mono44{}, stereo44{1, 2, 44100, 16}, mono48{1, 1, 48000, 16}, stereo48{1, 2, 48000, 16};
    // Accepted files of every kind.
    put("valid-mono-44100", wave(mono44, 1500));
    put("valid-stereo-44100", wave(stereo44, 900));
    put("valid-mono-48000", wave(mono48, 1700));
    put("valid-stereo-48000", wave(stereo48, 820));
    put("valid-empty-data", wave(mono44, 0));
    put("valid-one-frame", wave(stereo48, 1));
    put("valid-fmt-18", riff({fmtChunk({1, 1, 44100, 16, 18}), dataChunk(samples(300, 1))}));
    // 601 bytes make 300 mono frames and one stray byte.
    put("valid-odd-data-mono", riff({fmtChunk(mono44), dataChunk(Bytes(601, 0x7f))}));
    // 403 bytes make 100 stereo frames of 4 bytes and 3 left over.
    put("valid-stereo-ragged", riff({fmtChunk(stereo48), dataChunk(Bytes(403, 0x80))}));
    put("valid-list-before-fmt", riff({chunk("LIST", 26, 26), fmtChunk(mono44), dataChunk(samples(200, 1))}));
    put("valid-trailing-chunks", riff({fmtChunk(stereo44), dataChunk(samples(100, 2)), chunk("LIST", 30, 30)}));
    {
        Bytes b = wave(mono48, 64);
        b[8] = 'X'; // "WAVE" elsewhere: right after the RIFF header is not required
        Bytes moved = b;
        // The real "WAVE" goes in at offset 12, after the altered tag, and pushes every chunk 4
        // bytes on; the RIFF size is left as it was.
        moved.insert(moved.begin() + 12, {'W', 'A', 'V', 'E'});
        put("valid-wave-moved", moved);
    }

    // Refused by a later check.
    put("format-extensible", wave({0xFFFE, 2, 44100, 16, 40}, 50));
    put("format-three-channels", wave({1, 3, 48000, 16}, 50));
    put("format-24-bit", wave({1, 1, 44100, 24}, 50));
    put("format-8-bit-44100", wave({1, 1, 44100, 8}, 50));
    put("format-8-bit-22050", wave({1, 1, 22050, 8}, 50));
    put("format-rate-96000", wave({1, 2, 96000, 16}, 50));
    put("format-rate-zero", wave({1, 1, 0, 16}, 50));

    // Chunk sizes that lie, near 2^32 and elsewhere.
    put("lie-list-ffffffff", riff({chunk("LIST", 0xFFFFFFFFu, 20), fmtChunk(mono44), dataChunk(samples(40, 1))}));
    put("lie-list-fffffff8", riff({chunk("LIST", 0xFFFFFFF8u, 20), fmtChunk(mono44), dataChunk(samples(40, 1))}));
    {
        Bytes b = riff({fmtChunk(mono44), dataChunk(samples(40, 1))});
        // Bytes 16 to 19 are the fmt size, just after the 12-byte RIFF header and the "fmt " tag;
        // it becomes 0xFFFFFFF0.
        b[16] = 0xF0, b[17] = 0xFF, b[18] = 0xFF, b[19] = 0xFF; // the fmt size
        put("lie-fmt-size-huge", b);
    }
    put("lie-data-ffffffff", riff({fmtChunk(mono44), dataChunk(samples(40, 1), 0xFFFFFFFFu)}));
    put("lie-data-7fffffff", riff({fmtChunk(stereo48), dataChunk(samples(40, 2), 0x7FFFFFFFu)}));
    // 40 mono frames are 80 bytes; the declared 81 reaches one byte past the end of the file.
    put("lie-data-one-more", riff({fmtChunk(mono44), dataChunk(samples(40, 1), 81)}));
    put("truncated-data", [&] {
        Bytes b = wave(stereo44, 500);
        // 500 stereo frames are 2000 bytes, and cutting 333 leaves the declared size longer than
        // the data present.
        b.resize(b.size() - 333);
        return b;
    }());
    put("truncated-in-data-header", [&] {
        Bytes b = wave(mono44, 10);
        // Keeps 42 bytes, so the file ends two bytes short of where the data chunk's header ends.
        b.resize(44 - 2);
        return b;
    }());
    put("truncated-in-fmt", [&] {
        Bytes b = wave(mono44, 10);
        // The fmt body runs from 20 to 35, so 30 bytes end in its middle.
        b.resize(30);
        return b;
    }());

    // Odd-size chunks: the pad byte is not skipped.
    put("odd-chunk-before-fmt", riff({chunk("junk", 7, 8), fmtChunk(mono44), dataChunk(samples(30, 1))}));
    put("odd-chunk-before-data", riff({fmtChunk(mono44), chunk("junk", 13, 14), dataChunk(samples(30, 1))}));
    // No pad byte: a reader that rounds 13 up to 14 lands one byte into the data tag.
    put("odd-chunk-unpadded", riff({fmtChunk(mono44), chunk("junk", 13, 13), dataChunk(samples(30, 1))}));

    // fmt chunks too small to hold what is read from them.
    put("fmt-size-0", riff({fmtChunk({1, 1, 44100, 16, 0}), dataChunk(samples(30, 1))}));
    put("fmt-size-14", riff({fmtChunk({1, 1, 44100, 16, 14}), dataChunk(samples(30, 1))}));
    {
        // A size-0 fmt whose fields are then read from the data chunk that follows.
        Bytes b = riff({fmtChunk({1, 1, 44100, 16, 0}), dataChunk(Bytes(64, 0))});
        put("fmt-size-0-fields-in-data", b);
    }

    // "WAVE" in odd places.
    put("wave-at-0-only", [&] {
        Bytes b = wave(mono44, 20);
        // The file now starts with "WAVE" and has "RIFX" where "WAVE" was, with no RIFF tag
        // anywhere.
        std::copy_n("WAVE", 4, b.begin());
        std::copy_n("RIFX", 4, b.begin() + 8);
        return b;
    }());
    put("wave-missing", [&] {
        Bytes b = wave(mono44, 20);
        // "wAVE" differs from "WAVE" in its first letter only.
        b[8] = 'w';
        return b;
    }());
    put("wave-late", [&] {
        Bytes b;
        tag(b, "RIFF");
        // A zero RIFF size, then spaces up to offset 1000, where "WAVE" and the chunks begin.
        u32(b, 0);
        b.resize(1000, 0x20);
        tag(b, "WAVE");
        append(b, fmtChunk(mono44));
        append(b, dataChunk(samples(30, 1)));
        return b;
    }());
    put("wave-in-data",
        riff({chunk("abcd", 4, 4), fmtChunk(mono44), dataChunk({'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})}));

    // Order and reach.
    put("fmt-after-data", riff({dataChunk(samples(30, 1)), fmtChunk(mono44)}));
    // fmt takes 12 to 35 and the pad chunk 36 to 1043, so the data header starts at 1044.
    put("data-beyond-1024", riff({fmtChunk(mono44), chunk("pad ", 1000, 1000), dataChunk(samples(30, 1))}));
    put("fmt-at-scan-edge", [&] {
        Bytes b = riff({chunk("pad ", 996, 996)});
        append(b, fmtChunk(mono44)); // its header starts at 1016: fields reach past 1024
        append(b, dataChunk(samples(30, 1)));
        return b;
    }());
    // fmt takes 12 to 35 and the pad chunk 36 to 1019, so the data tag ends at 1023 and its size
    // lies at 1024 to 1027.
    put("data-header-at-1020", riff({fmtChunk(mono44), chunk("pad ", 976, 976), dataChunk(samples(30, 1))}));

    // Tiny files.
    put("empty", {});
    put("riff-only-15", [&] {
        Bytes b = wave(mono44, 0);
        // 15 bytes: the 12-byte RIFF header and three bytes of the fmt tag.
        b.resize(15);
        return b;
    }());
    put("riff-only-16", [&] {
        Bytes b = wave(mono44, 0);
        // 16 bytes: the whole fmt tag but none of its size.
        b.resize(16);
        return b;
    }());

    std::printf("%d seeds written to %s\n", written, folder.c_str());
    return 0;
}
