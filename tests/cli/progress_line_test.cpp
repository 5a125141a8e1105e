/*
 * Checks how progressLine fits a batch position, a path, a percentage and a time text given in a
 * full and a brief form into a terminal width, shortening or dropping parts as the width shrinks.
 * It also checks how displayColumns counts wide characters and bytes that are not UTF-8.
 */
#include <gtest/gtest.h>

#include "cli/progress_line.h"

namespace quillwave::cli {
namespace {

TEST(ProgressLine, KeepsTheShareAndTheTimeAtAnyWidth)
{
    const std::string full = "残り時間約12＋α秒"; // 17 columns: ten wide characters, ＋ too
    const std::string brief = "12＋α秒";
    ASSERT_EQ(displayColumns(full), 17);
    struct Case {
        std::string path;
        int columns;
        std::string line;
    };
    // At 40 columns the long name keeps its tail behind an ellipsis: 4 + 13 + 1 + 4 + 17 = 39
    // columns, one under the width. At 8 columns even the brief time is cut to "12", because "37%
    // 12＋" would fill all 8 columns.
    const Case cases[] = {
        {"song.wav", 80, "2/9 song.wav 37% 残り時間約12＋α秒"},
        {"recordings/2024/a-very-long-name.wav", 40, "2/9 …ong-name.wav 37% 残り時間約12＋α秒"},
        {"録音/長い名前の録音ファイル.wav", 40, "2/9 …ファイル.wav 37% 残り時間約12＋α秒"},
        // The name goes first, then the place in the batch, then the time is said briefly.
        {"recordings/2024/a-very-long-name.wav", 32, "2/9 37% 残り時間約12＋α秒"},
        {"song.wav", 24, "37% 残り時間約12＋α秒"},
        {"song.wav", 18, "2/9 37% 12＋α秒"},
        {"song.wav", 12, "37% 12＋α秒"},
        {"song.wav", 8, "37% 12"},
        {"song.wav", 1, ""},
    };
    for (const Case& c : cases) {
        const std::string line = progressLine(2, 9, c.path, 37, {full, brief}, c.columns);
        EXPECT_EQ(line, c.line) << c.columns;
        EXPECT_LT(displayColumns(line), std::max(c.columns, 1)) << "the last column stays free";
    }
    EXPECT_EQ(progressLine(1, 3, "take.wav", 5, {"About 7+ seconds left", "7+ s"}, 12), "1/3 5% 7+ s");
    EXPECT_EQ(progressLine(1, 3, "take.wav", 5, {"About 7+ seconds left", "7+ s"}, 10), "5% 7+ s");
}

TEST(ProgressLine, BytesThatAreNotUtf8TakeOneColumnEach)
{
    EXPECT_EQ(displayColumns("a\xff\xfe"
                             "b"),
              4);
    EXPECT_EQ(displayColumns("\xe6\x97"), 2) << "a wide character cut short";
    // The ten invalid bytes keep their last five: 4 + 1 + 5 + 4 + 5 = 19 columns, under the 20
    // given.
    EXPECT_EQ(progressLine(1, 1, "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff.wav", 5, {"x", "x"}, 20),
              "1/1 …\xff\xff\xff\xff\xff.wav 5% x");
}

} // namespace
} // namespace quillwave::cli
