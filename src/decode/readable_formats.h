#pragma once
#include <string>
#include <vector>

namespace quillwave::decode {

// The file name extensions of what the decoder reads (lower case, without the dot, sorted):
// those libsndfile names for its formats, and the usual other names of the same ones (wave,
// aif, ogg, opus, mp3, ...). Header-less raw audio is not among them: nothing says its format.
const std::vector<std::string>& readableExtensions();

// Whether the name ends in one of them, in any case.
bool hasReadableExtension(const std::string& path);

} // namespace quillwave::decode
