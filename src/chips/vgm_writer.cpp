/*
 * Builds VGM files in memory and gzips them. VgmWriter keeps the 0x80-byte header apart from the
 * command stream. Chip units set header fields and append register writes, while waits only
 * accumulate until flushWait emits them just before the next write or at finish. This merges
 * consecutive waits into the fewest commands. finish joins header, data, end command and GD3
 * block, then fills in the offsets and sample count known only at that point. gzipBytes compresses
 * the finished file in one deflate call.
 */
#include "chips/vgm_writer.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace quillwave::chips {
namespace {

constexpr int kHeaderSize = 0x80;         // the 1.51 header
constexpr std::uint32_t kVersion = 0x151; // the first version with the dual-chip bit
constexpr int kEofOffset = 0x04;
constexpr int kVersionOffset = 0x08;
constexpr int kGd3Offset = 0x14;
constexpr int kTotalSamples = 0x18;
constexpr int kDataOffset = 0x34;

constexpr std::uint8_t kWait = 0x61;
constexpr std::uint8_t kWait735 = 0x62;
constexpr std::uint8_t kWait882 = 0x63;
constexpr std::uint8_t kShortWait = 0x70; // + n - 1, for 1 to 16 samples
constexpr std::uint8_t kEnd = 0x66;

// Little-endian, as VGM fields are: 0x151 is stored as 51 01 00 00.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void append32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    // Grows by four bytes first so that put32 writes inside the vector.
    bytes.resize(bytes.size() + 4);
    put32(bytes, bytes.size() - 4, value);
}

// GD3 strings are UTF-16LE, each ended by a zero character.
void appendUtf16(std::vector<std::uint8_t>& out, const std::string& utf8)
{
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    // The lead byte fixes the sequence length. A sequence running past the end, or with a
    // following byte not of the form 10xxxxxx, yields U+FFFD and advances one byte only, so the
    // bytes after it are decoded afresh.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const int length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : byte >> 3 == 30 ? 4 : 0;
        std::uint32_t code = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid || code > 0x10FFFF) {
            unit(0xFFFD); // a byte that is not UTF-8 shows as the replacement character
            ++i;
            continue;
        }
        // Code points above U+FFFF need a surrogate pair: U+1F600 leaves 0xF600 after subtracting
        // 0x10000, giving D83D then DE00.
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
        i += static_cast<std::size_t>(length);
    }
    unit(0);
}

std::vector<std::uint8_t> gd3Block(const Gd3Tag& tag)
{
    // Title, game, system and author each in English and Japanese; the date, the creator, notes.
    const std::string fields[] = {tag.title, tag.title, "", "", "", "", "", "", tag.date, tag.creator, tag.notes};
    std::vector<std::uint8_t> text;
    for (const std::string& field : fields)
        appendUtf16(text, field);
    // The block's own header: the magic, version 1.00 as 0x100, then the byte length of the
    // strings that follow.
    std::vector<std::uint8_t> block = {'G', 'd', '3', ' '};
    append32(block, 0x100);
    append32(block, static_cast<std::uint32_t>(text.size()));
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

} // namespace

VgmWriter::VgmWriter() : header_(kHeaderSize, 0)
{
    std::copy_n("Vgm ", 4, header_.begin());
    put32(header_, kVersionOffset, kVersion);
    // The data offset counts from its own field, so 0x4C here puts the commands right after the
    // header at 0x80.
    put32(header_, kDataOffset, kHeaderSize - kDataOffset);
}

void VgmWriter::setHeaderByte(int offset, std::uint8_t value) { header_[static_cast<std::size_t>(offset)] = value; }

void VgmWriter::setHeaderWord16(int offset, std::uint16_t value)
{
    setHeaderByte(offset, static_cast<std::uint8_t>(value));
    setHeaderByte(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

void VgmWriter::setHeaderWord32(int offset, std::uint32_t value)
{
    put32(header_, static_cast<std::size_t>(offset), value);
}

void VgmWriter::write(std::uint8_t command, std::uint8_t data)
{
    // Emits any pending wait first, so the write lands at the time reached.
    flushWait();
    data_.insert(data_.end(), {command, data});
    ++writes_;
}

void VgmWriter::write(std::uint8_t command, std::uint8_t address, std::uint8_t data)
{
    flushWait();
    data_.insert(data_.end(), {command, address, data});
    ++writes_;
}

void VgmWriter::wait(std::int64_t samples)
{
    // Only accumulates; nothing is emitted until the next write or finish.
    pendingWait_ += samples;
    samples_ += samples;
}

void VgmWriter::flushWait()
{
    // Each pass emits the shortest command for up to 65535 samples. A wait of 100000 becomes 65535
    // and then 34465, a wait of 735 becomes the one-byte 0x62, and 5 samples become 0x74.
    while (pendingWait_ > 0) {
        const std::int64_t n = std::min<std::int64_t>(pendingWait_, 65535);
        if (n == 735) {
            data_.push_back(kWait735);
        } else if (n == 882) {
            data_.push_back(kWait882);
        } else if (n <= 16) {
            data_.push_back(static_cast<std::uint8_t>(kShortWait + n - 1));
        } else {
            data_.insert(data_.end(), {kWait, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)});
        }
        pendingWait_ -= n;
    }
}

std::vector<std::uint8_t> VgmWriter::finish(const Gd3Tag& tag)
{
    flushWait();
    std::vector<std::uint8_t> file = header_;
    file.insert(file.end(), data_.begin(), data_.end());
    file.push_back(kEnd);
    // The GD3 offset counts from its own field and is set before the tag is appended, so it points
    // at the tag's first byte.
    put32(file, kGd3Offset, static_cast<std::uint32_t>(file.size() - kGd3Offset));
    const std::vector<std::uint8_t> gd3 = gd3Block(tag);
    file.insert(file.end(), gd3.begin(), gd3.end());
    put32(file, kTotalSamples, static_cast<std::uint32_t>(samples_));
    // Like the GD3 offset, the end-of-file offset counts from its own field.
    put32(file, kEofOffset, static_cast<std::uint32_t>(file.size() - kEofOffset));
    return file;
}

std::vector<std::uint8_t> gzipBytes(std::span<const std::uint8_t> bytes)
{
    z_stream stream{};
    // 15 window bits, plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    // deflateBound plus a margin lets a single Z_FINISH call complete the stream; the vector is
    // then cut to what was written.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Any failure, in setup or in compression, is reported as std::bad_alloc.
    if (status != Z_STREAM_END)
        throw std::bad_alloc();
    return out;
}

} // namespace quillwave::chips
