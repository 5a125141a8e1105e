/*
 * Defines a CLI11 formatter that prints a usage text fixed at construction and names each option
 * by its option_text, leaving the rest of the help to the library's formatter; helpFormatter wraps
 * it for App::formatter.
 */
#include "cli/help_format.h"

namespace quillwave::cli {
namespace {

class HelpFormatter final : public CLI::Formatter {
public:
    explicit HelpFormatter(std::string usage) : usage_(std::move(usage))
    {
        column_width(26);
        label("Positionals", "Arguments");
        label("Subcommands", "Commands");
    }

    std::string make_usage(const CLI::App*, std::string) const override
    {
        // Further lines line up under the first.
        std::string text = "Usage: ";
        // Each newline gains seven spaces, the width of "Usage: ", so "a\nb" prints "Usage: a"
        // then "       b".
        for (const char c : usage_)
            text += c == '\n' ? std::string("\n       ") : std::string(1, c);
        return text + "\n";
    }

    std::string make_option_name(const CLI::Option* option, bool positional) const override
    {
        if (positional && !option->get_option_text().empty())
            return option->get_option_text();
        return Formatter::make_option_name(option, positional);
    }

    std::string make_option_opts(const CLI::Option* option) const override
    {
        // Named options show their option_text after the name, as "--width W"; without one, the
        // name stands alone.
        if (option->get_positional() || option->get_option_text().empty())
            return {};
        return " " + option->get_option_text();
    }

private:
    std::string usage_;
};

} // namespace

std::shared_ptr<CLI::Formatter> helpFormatter(std::string usage)
{
    return std::make_shared<HelpFormatter>(std::move(usage));
}

} // namespace quillwave::cli
