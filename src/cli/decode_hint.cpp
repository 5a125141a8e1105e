#include "cli/decode_hint.h"

#include <iostream>

namespace quillwave::cli {

void hintDecode(const std::string& input, WaveRefusal refusal, const char* how)
{
    if (refusal == WaveRefusal::SampleFormat || refusal == WaveRefusal::SampleRate || refusal == WaveRefusal::Depth)
        std::cerr << input << ": hint: " << how << std::endl;
}

} // namespace quillwave::cli
