/*
 * Derives output names by cutting an ending off a path and appending another. Every function goes
 * through replaceEnding, which counts bytes, not characters.
 */
#include "output/file_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace quillwave {
namespace {

// The name with its last `length` bytes (all of them, if fewer) replaced by `ending`.
std::string replaceEnding(const std::string& path, std::size_t length, const std::string& ending)
{
    // The min keeps a short name from underflowing: "ab" with length 4 becomes the ending alone.
    return path.substr(0, path.size() - std::min(length, path.size())) + ending;
}

} // namespace

std::string parameterFilePath(const std::string& inputPath) { return replaceEnding(inputPath, 4, ".dat"); }

std::string decodedParameterFilePath(const std::string& inputPath)
{
    // A path with no extension has an empty one, so ".dat" is simply appended.
    const std::string extension = std::filesystem::path(inputPath).extension().string();
    return replaceEnding(inputPath, extension.size(), ".dat");
}

std::string besideParameterFile(const std::string& parameterFilePath, const std::string& suffix)
{
    // Only the last four bytes are compared, lowercased, so "X.DAT" loses its ".DAT" too.
    std::string ending = parameterFilePath.size() >= 4 ? parameterFilePath.substr(parameterFilePath.size() - 4) : "";
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    return replaceEnding(parameterFilePath, ending == ".dat" ? 4 : 0, suffix);
}

} // namespace quillwave
