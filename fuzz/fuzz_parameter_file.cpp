// libFuzzer entry: arbitrary bytes as the .dat a user names to dump, export, render or plot.
#include <cstdlib>

#include "fuzz/parameter_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (quillwave::fuzz::runParameterFile(data, size) != 0)
        std::abort(); // a broken invariant counts as a crash, with the input saved
    return 0;
}
