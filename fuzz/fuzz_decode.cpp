// libFuzzer entry: arbitrary bytes as the file a user converts with --decode.
#include <cstdlib>

#include "fuzz/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (quillwave::fuzz::runDecode(data, size) != 0)
        std::abort(); // a broken invariant counts as a crash, with the input saved
    return 0;
}
