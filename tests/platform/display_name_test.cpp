#include <gtest/gtest.h>

#include "platform/display_name.h"

namespace quillwave {
namespace {

// Text stays as it is; anything a terminal would act on, or that is not UTF-8, is quoted
// as ls quotes it for a shell.
TEST(DisplayName, QuotesOnlyWhatIsNotText)
{
    const std::pair<std::string, std::string> cases[] = {
        {"song.wav", "song.wav"},
        {"my song's take.wav", "my song's take.wav"},
        {"日本語の歌.wav", "日本語の歌.wav"},
        {"\xc2\xa0nbsp.wav", "\xc2\xa0nbsp.wav"},
        {"bad\nname.wav", "'bad'$'\\n''name.wav'"},
        {"\x1b[31mred.wav", "''$'\\033''[31mred.wav'"},
        {"tab\there", "'tab'$'\\t''here'"},
        {"a\a\b\f\v\rb", "'a'$'\\a\\b\\f\\v\\r''b'"},
        {"del\x7f", "'del'$'\\177'"},
        {"inv\xff.wav", "'inv'$'\\377''.wav'"},
        {"cut\xe3\x81.wav", "'cut'$'\\343\\201''.wav'"},
        {"c1\xc2\x85x", "'c1'$'\\302\\205''x'"},
        {"line\xe2\x80\xa8sep", "'line'$'\\342\\200\\250''sep'"},
        {"over\xc0\xaflong", "'over'$'\\300\\257''long'"},
        {"surrogate\xed\xa0\x80", "'surrogate'$'\\355\\240\\200'"},
        {"beyond\xf4\x90\x80\x80", "'beyond'$'\\364\\220\\200\\200'"},
        {"a'\nb", "'a'\\'''$'\\n''b'"},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(platform::displayName(name), shown) << name;
}

} // namespace
} // namespace quillwave
