#include "cli/decode_hint.h"

#include <iostream>

#include "decode/decoded_input.h"

namespace quillwave::cli {

void hintDecode(const std::string& input, const std::string& how)
{
    if (decode::decodableByItsHeader(input))
        std::cerr << input << ": hint: " << how << std::endl;
}

} // namespace quillwave::cli
