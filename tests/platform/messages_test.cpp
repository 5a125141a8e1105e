/*
 * Pins every message of the table to its exact Japanese and English text, and checks how localized
 * and filled treat texts. A message's constant is its Japanese text, which serves as the key
 * localized looks up. Anything outside the table comes back unchanged, and filled substitutes
 * numbered places with the values given.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/messages.h"

namespace quillwave {
namespace {

using namespace messages;

// Every text of the table in both languages, letter for letter: a test that uses a name of this
// list is then as strict as one that spells the text out.
struct Pinned {
    const char* name;
    const char* japanese;
    const char* english;
};
// Each entry pairs a constant with its two expected texts; the test below checks this list against
// kAll in both directions.
const Pinned kPinned[] = {
    {kCaption, "wave -> tonelace", "wave -> tonelace"},
    {kNoCounter, "時間の計測ができません（高分解能パフォーマンスカウンタがサポートされていません）",
     "Time cannot be measured (no high-resolution performance counter)"},
    {kNotWave, "ＷＡＶＥファイルを指定して下さい", "Please specify a WAVE file"},
    {kNotFound, "ファイルが見つかりません", "File not found"},
    {kCannotOpen, "ファイルをオープンできません", "Cannot open the file"},
    {kNoMemory, "メモリを確保できませんでした", "Could not allocate memory"},
    {kReadError, "読込エラー", "Read error"},
    {kCannotHandle, "このファイルは扱えません", "This file cannot be handled"},
    {kBadDataLength, "データ長が正しくありません", "The data length is wrong"},
    {kBadRate, "44100又は48000Ｈｚにして下さい", "The sample rate must be 44100 or 48000 Hz"},
    {kNot16Bit, "データが16Bitではありません", "The samples are not 16-bit"},
    {kTooLong, "音声データが長すぎます", "The audio is too long"},
    {kCannotCreate, "ファイルを作成できませんでした", "Could not create the file"},
    {kOutputIsInput, "出力先が入力ファイルと同じです", "The output is the input file itself"},
    {kOutputExists, "出力ファイルが既にあります", "The output file already exists"},
    {kWriteError, "書込エラー", "Write error"},
    {kAborted, "中止しました", "Aborted"},
    {kFinished, "終了しました", "Finished"},
    {kUndecodable, "デコードできませんでした", "Could not decode the file"},
    {kRemainingTime, "残り時間約%1%2秒", "About %1%2 seconds left"},
    {kMoreToCome, "＋α", "+"},
    {kSilentRecording, "録音が無音です", "the recording is silent"},
    {kTooLittleSound, "音のある部分が0.4秒に足りません", "less than 0.4 s of sound"},
    {kTooFewSamples, "4096サンプルより短い録音です", "shorter than 4096 samples"},
    {kNoScore, "評価できません", "no score"},
    {kRemainingBrief, "%1%2秒", "%1%2 s"},
    {kNotBegun, "変換しなかったファイル: %1", "Not begun: %1"},
    {kHintConvert,
     "ヒント: convert --decode なら変換できます（libsndfile "
     "が読める形式なら、ビット数・サンプリング周波数・チャンネル数を問わず）",
     "hint: convert --decode converts it (any format libsndfile reads, at any depth, rate and channel count)"},
    {kHintScore, "ヒント: score --decode なら convert --decode と同じに読み込めます",
     "hint: score --decode reads it as convert --decode does"},
    {kHintPlot, "ヒント: plot --decode なら convert --decode と同じに読み込めます",
     "hint: plot --decode reads it as convert --decode does"},
    {kSharedOutput, "出力先 %1 は %2 の出力と同じため、どちらも失わないよう変換しません",
     "its output %1 is also that of %2; not converted, so that neither is lost"},
};

TEST(Messages, EveryTextInBothLanguagesAsTheUserReadsIt)
{
    for (const Pinned& p : kPinned) {
        // The constant's value is the Japanese text itself, so a Japanese lookup returns its own
        // key.
        EXPECT_STREQ(p.name, p.japanese);
        EXPECT_EQ(localized(p.name, Language::Japanese), p.japanese);
        EXPECT_EQ(localized(p.name, Language::English), p.english) << p.japanese;
    }
}

// A message added to the table is pinned above too, and no two share a Japanese text (the
// English would then depend on which comes first).
TEST(Messages, EveryMessageOfTheTableIsPinnedOnce)
{
    std::set<std::string> pinned;
    for (const Pinned& p : kPinned)
        pinned.insert(p.japanese);
    std::set<std::string> table;
    for (const Message& m : kAll) {
        EXPECT_TRUE(pinned.contains(m.japanese)) << m.japanese << " is not pinned in this test";
        // insert reports false in second for a Japanese text already seen, which flags a
        // duplicate.
        EXPECT_TRUE(table.insert(m.japanese).second) << m.japanese << " twice";
        EXPECT_STRNE(m.english, "") << m.japanese;
    }
    // Every table text is pinned and none repeats, so equal sizes leave no pinned text that the
    // table lacks.
    EXPECT_EQ(table.size(), pinned.size());
}

TEST(Messages, TextsOutsideTheTableStayAsTheyAre)
{
    // A text that only begins with a table message, like the last one, is not translated.
    for (const char* text : {"", "song.wav", "hint: convert --decode converts it", "終了しました -> a.dat"})
        EXPECT_EQ(localized(text, Language::English), text);
}

TEST(Messages, FilledReplacesNumberedPlaces)
{
    EXPECT_EQ(filled("%1 of %2", {"3", "9"}), "3 of 9");
    // Places are numbered from one and filled wherever they stand, so "%2%1" puts the second value
    // first.
    EXPECT_EQ(filled("%2%1", {"a", "b"}), "ba");
    // Values go in as given, full-width text included.
    EXPECT_EQ(filled("残り時間約%1%2秒", {"12", "＋α"}), "残り時間約12＋α秒");
    // A place without a value, and a percent sign that names none, stay as written.
    EXPECT_EQ(filled("%1 %3 100%", {"x"}), "x %3 100%");
}

} // namespace
} // namespace quillwave
