// libFuzzer entry: the bytes become a short recording and its options; the fast engine must
// write what the reference engine writes, at every vector width.
#include <cstdlib>

#include "fuzz/engines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (quillwave::fuzz::runEngines(data, size) != 0)
        std::abort(); // a differing byte counts as a crash, with the input saved
    return 0;
}
