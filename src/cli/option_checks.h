#pragma once
#include <CLI/CLI.hpp>

#include <initializer_list>
#include <string>

namespace quillwave::cli {

// Checks of numeric options whose refusals say in words what is allowed ("must be a whole
// number from 0 to 1024"), not a bound of hundreds of digits.
CLI::Validator wholeNumber(long low, long high);
CLI::Validator oneOf(std::initializer_list<long> values);

} // namespace quillwave::cli
