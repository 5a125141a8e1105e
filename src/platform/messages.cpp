/*
 * Gives the English of a message-table text by a linear search of kAll, and fills numbered
 * placeholders in a pattern.
 */
#include "platform/messages.h"

namespace quillwave::messages {

std::string localized(std::string_view text, Language language)
{
    if (language == Language::English)
        for (const Message& message : kAll)
            if (text == message.japanese)
                return message.english;
    return std::string(text);
}

std::string inUserLanguage(std::string_view text) { return localized(text, userLanguage()); }

std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // This is the character after a '%', or '\0' when the '%' is the pattern's last character.
        const char digit = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t index = static_cast<std::size_t>(digit - '1');
        // For example, "About %1%2 seconds left" with {"12", "+"} gives "About 12+ seconds left".
        // A placeholder with no value, such as %3 here, stays as written.
        if (pattern[i] == '%' && digit >= '1' && digit <= '9' && index < values.size()) {
            text += values.begin()[index];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace quillwave::messages
