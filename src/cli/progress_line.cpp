/*
 * Measures the terminal columns of UTF-8 text and builds a progress line to fit a width: the text
 * is split into characters with byte spans and widths, and ever shorter forms of the line are
 * tried until one fits.
 */
#include "cli/progress_line.h"

#include <cstdint>
#include <vector>

namespace quillwave::cli {
namespace {

// One character of the text: its first byte, its byte count and its columns, 1 or 2.
struct Character {
    std::size_t start;
    std::size_t length;
    int columns;
};

bool isWide(std::uint32_t c)
{
    // Inclusive code point ranges that take two columns; every code point outside them takes one.
    static constexpr std::uint32_t kWide[][2] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    };
    for (const auto& range : kWide)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

// The text cut into characters; a byte that does not start a well-formed sequence stands alone.
std::vector<Character> characters(std::string_view text)
{
    std::vector<Character> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Lead byte 0xxxxxxx gives 1 byte, 110xxxxx 2, 1110xxxx 3 and 11110xxx 4; any other byte
        // gives 0 and then stands alone with one column.
        std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
        std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) {
            // A byte past the end reads as 0, so a sequence cut off by the end of the text fails
            // like a bad continuation byte.
            const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            // Each continuation byte adds six bits: for 0xC3 0xA9 the code starts at 0x03 and
            // becomes 0x03 << 6 | 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        if (length == 0)
            out.push_back({i, 1, 1});
        else
            out.push_back({i, length, isWide(code) ? 2 : 1});
        i += length == 0 ? 1 : length;
    }
    return out;
}

// The longest start of the text that takes at most `columns`.
std::string firstColumns(std::string_view text, int columns)
{
    std::size_t end = 0;
    for (const Character& c : characters(text)) {
        // Stops at the first character that does not fit; zero or negative columns give an empty
        // string.
        if (c.columns > columns)
            break;
        columns -= c.columns;
        end = c.start + c.length;
    }
    return std::string(text.substr(0, end));
}

// The longest end of the text that takes at most `columns`.
std::string lastColumns(std::string_view text, int columns)
{
    const std::vector<Character> all = characters(text);
    std::size_t start = text.size();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->columns > columns)
            break;
        columns -= it->columns;
        start = it->start;
    }
    return std::string(text.substr(start));
}

} // namespace

int displayColumns(std::string_view text)
{
    int columns = 0;
    for (const Character& c : characters(text))
        columns += c.columns;
    return columns;
}

std::string progressLine(int position, int count, std::string_view path, int percent, const RemainingTime& remaining,
                         int columns)
{
    constexpr int kShortestPath = 8; // below this a path says nothing; leave it out
    // One column stays free. For 80 columns, a place of 4 columns and a full part of 21, the path
    // gets 79 - 4 - 21 - 1 = 53, the last column being the space before the full part.
    const int room = columns - 1;
    const std::string place = std::to_string(position) + "/" + std::to_string(count) + " ";
    const std::string share = std::to_string(percent) + "% ";
    const std::string full = share + std::string(remaining.full);
    const int pathRoom = room - displayColumns(place) - displayColumns(full) - 1;
    if (displayColumns(path) <= pathRoom)
        return place + std::string(path) + " " + full;
    // The ellipsis takes one column of pathRoom.
    if (pathRoom >= kShortestPath)
        return place + "…" + lastColumns(path, pathRoom - 1) + " " + full;
    // The name goes first, then the place in the batch; the share and the time stay longest.
    const std::string brief = share + std::string(remaining.brief);
    for (const std::string& line : {place + full, full, place + brief, brief})
        if (displayColumns(line) <= room)
            return line;
    // A wide character that would pass room is left out, so the cut line may be one column short.
    return firstColumns(brief, room);
}

} // namespace quillwave::cli
