#include "platform/display_name.h"

#include <cstdint>

namespace quillwave::platform {
namespace {

// The length of the well-formed UTF-8 character at `at` that a terminal prints as text, or 0
// for a byte that must be escaped: a control character of either range, a line or paragraph
// separator, or a byte of a malformed, overlong or out-of-range sequence.
std::size_t printableLength(std::string_view s, std::size_t at)
{
    const auto byte = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return lead >= 0x20 && lead != 0x7f ? 1 : 0;
    const std::size_t length = lead >= 0xf0 ? 4 : (lead >= 0xe0 ? 3 : (lead >= 0xc2 ? 2 : 0));
    if (length == 0 || lead > 0xf4 || at + length > s.size())
        return 0;
    char32_t c = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3f);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    const bool unprintable = (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029;
    if (overlong || unprintable || (c >= 0xd800 && c < 0xe000) || c > 0x10ffff)
        return 0;
    return length;
}

void appendEscape(std::string& out, std::uint8_t byte)
{
    static constexpr char kLetters[] = {'a', 'b', 't', 'n', 'v', 'f', 'r'};
    out += '\\';
    if (byte >= 7 && byte <= 13) {
        out += kLetters[byte - 7];
        return;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

bool needsQuoting(std::string_view path)
{
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = printableLength(path, at);
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

} // namespace

std::string displayName(std::string_view path)
{
    if (!needsQuoting(path))
        return std::string(path);
    // Printable runs in '...', escaped runs in $'...', side by side as a shell joins them.
    std::string out = "'";
    bool escaping = false;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = printableLength(path, at);
        if (length == 0) {
            if (!escaping)
                out += "'$'";
            escaping = true;
            appendEscape(out, static_cast<std::uint8_t>(path[at++]));
            continue;
        }
        if (escaping)
            out += "''";
        escaping = false;
        if (path[at] == '\'')
            out += "'\\''";
        else
            out.append(path.substr(at, length));
        at += length;
    }
    out += "'";
    return out;
}

} // namespace quillwave::platform
