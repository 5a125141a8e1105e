/*
 * Prints the --decode hint for a refused input, but only when the decoder recognises the file by
 * its header.
 */
#include "cli/decode_hint.h"

#include <iostream>

#include "decode/decoded_input.h"
#include "platform/messages.h"

namespace quillwave::cli {

void hintDecode(const std::string& input, const char* hint)
{
    if (decode::decodableByItsHeader(input))
        std::cerr << input << ": " << messages::inUserLanguage(hint) << std::endl;
}

} // namespace quillwave::cli
