/*
 * Builds CLI11 validators for integer options on a base-10 parse that refuses empty text, trailing
 * characters and values outside long; every refusal states what is allowed and repeats the given
 * text.
 */
#include "cli/option_checks.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace quillwave::cli {
namespace {

bool parseWhole(const std::string& text, long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    // Text past the number, as in "12x", leaves end short of the terminator and fails; a value
    // beyond long sets errno to ERANGE.
    return errno == 0 && *end == '\0';
}

} // namespace

CLI::Validator wholeNumber(long low, long high)
{
    const std::string rule = "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long value = 0;
            if (!parseWhole(text, value) || value < low || value > high)
                return rule + ", not " + text;
            return {};
        },
        std::to_string(low) + ".." + std::to_string(high));
}

CLI::Validator oneOf(std::initializer_list<long> values)
{
    const std::vector<long> allowed(values);
    std::string words;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        // For {1, 2, 4} the message reads "1, 2 or 4" and the short form below "1|2|4".
        if (i > 0)
            words += i + 1 == allowed.size() ? " or " : ", ";
        words += std::to_string(allowed[i]);
    }
    std::string shortForm;
    for (std::size_t i = 0; i < allowed.size(); ++i)
        shortForm += (i > 0 ? "|" : "") + std::to_string(allowed[i]);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long value = 0;
            if (parseWhole(text, value))
                for (const long v : allowed)
                    if (v == value)
                        return {};
            return "must be " + words + ", not " + text;
        },
        shortForm);
}

} // namespace quillwave::cli
