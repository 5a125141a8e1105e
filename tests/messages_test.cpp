#include <gtest/gtest.h>

#include "platform/messages.h"

namespace quillwave {
namespace {

// Every text a conversion can show, letter for letter: a test that uses a name of this list
// is then as strict as one that spells the text out.
TEST(Messages, EveryTextAsTheUserReadsIt)
{
    using namespace messages;
    const std::pair<const char*, const char*> texts[] = {
        {kCaption, "wave -> tonelace"},
        {kNoCounter, "時間の計測ができません（高分解能パフォーマンスカウンタがサポートされていません）"},
        {kNotWave, "ＷＡＶＥファイルを指定して下さい"},
        {kNotFound, "ファイルが見つかりません"},
        {kCannotOpen, "ファイルをオープンできません"},
        {kNoMemory, "メモリを確保できませんでした"},
        {kReadError, "読込エラー"},
        {kCannotHandle, "このファイルは扱えません"},
        {kBadDataLength, "データ長が正しくありません"},
        {kBadRate, "44100又は48000Ｈｚにして下さい"},
        {kNot16Bit, "データが16Bitではありません"},
        {kTooLong, "音声データが長すぎます"},
        {kCannotCreate, "ファイルを作成できませんでした"},
        {kOutputIsInput, "出力先が入力ファイルと同じです"},
        {kOutputExists, "出力ファイルが既にあります"},
        {kWriteError, "書込エラー"},
        {kAborted, "中止しました"},
        {kFinished, "終了しました"},
    };
    for (const auto& [text, literal] : texts)
        EXPECT_STREQ(text, literal);
}

} // namespace
} // namespace quillwave
