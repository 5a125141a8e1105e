/*
 * Builds the list of readable extensions once, from libsndfile's major formats plus common
 * aliases, then lowers, filters, sorts and de-duplicates it so that hasReadableExtension can
 * binary-search it.
 */
#include "decode/readable_formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sndfile.h>

namespace quillwave::decode {
namespace {

// Passes each char through unsigned char, since std::tolower on a negative char value is
// undefined.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> collectExtensions()
{
    // libsndfile names one extension a format; these are the other names its formats go by.
    std::vector<std::string> found = {"wave", "aif", "aifc", "ogg", "opus", "mp1", "mp2", "mp3", "snd"};
    int count = 0;
    // A null handle asks libsndfile about the library, not a file; if the query fails, count stays
    // 0 and only the aliases above remain.
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension != nullptr)
            found.push_back(lowered(info.extension));
    }
    // "raw" is dropped because such a file has no header to tell its format.
    std::erase(found, "raw");
    // Sorting comes first because std::unique only removes adjacent duplicates, and the sorted
    // order is also what binary_search relies on.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace

const std::vector<std::string>& readableExtensions()
{
    // A function-local static is built on first use, once, even with several threads calling.
    static const std::vector<std::string> extensions = collectExtensions();
    return extensions;
}

bool hasReadableExtension(const std::string& path)
{
    // extension() keeps the dot, so "Take.MP3" gives ".MP3", looked up as "mp3"; a name without
    // one, or ending in a bare ".", is shorter than 2 and refused.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.size() < 2)
        return false;
    const std::vector<std::string>& known = readableExtensions();
    return std::binary_search(known.begin(), known.end(), lowered(extension.substr(1)));
}

} // namespace quillwave::decode
