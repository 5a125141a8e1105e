#pragma once
#include <string>

namespace quillwave::cli {

// What the decoder takes, as the hints and --decode's help say it.
inline constexpr const char* kDecodedKinds = "any format libsndfile reads, at any depth, rate and channel count";

// After the plain reading refused `input` (for its name, its depth, rate or channels, or
// where its chunks lie): when the decoder knows the file by its header, says on stderr that
// --decode takes it ("INPUT: hint", the hint one of the message table's, in the user's language).
void hintDecode(const std::string& input, const char* hint);

} // namespace quillwave::cli
