#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/language.h"

// What the decoder takes, as the --decode hint and --decode's help say it.
#define QUILLWAVE_DECODED_KINDS "any format libsndfile reads, at any depth, rate and channel count"

// Every text below the window that the user can be shown (a conversion's messages, the command
// line's reports), in both languages side by side: one line each, its name, its Japanese and its
// English. Japanese is the program's own language, so the code carries and compares the
// Japanese text (messages::kFinished is "終了しました"); where a text is shown, localized() gives
// it in the user's language. It knows whole texts only: a line made of a message and details
// localizes the message before the details join it.
#define QUILLWAVE_MESSAGES(MESSAGE)                                                                         \
    MESSAGE(kCaption, "wave -> tonelace", "wave -> tonelace")                                               \
    MESSAGE(kNoCounter, "時間の計測ができません（高分解能パフォーマンスカウンタがサポートされていません）", \
            "Time cannot be measured (no high-resolution performance counter)")                             \
    MESSAGE(kNotWave, "ＷＡＶＥファイルを指定して下さい", "Please specify a WAVE file")                     \
    MESSAGE(kNotFound, "ファイルが見つかりません", "File not found")                                        \
    MESSAGE(kCannotOpen, "ファイルをオープンできません", "Cannot open the file")                            \
    MESSAGE(kNoMemory, "メモリを確保できませんでした", "Could not allocate memory")                         \
    MESSAGE(kReadError, "読込エラー", "Read error")                                                         \
    MESSAGE(kCannotHandle, "このファイルは扱えません", "This file cannot be handled")                       \
    MESSAGE(kBadDataLength, "データ長が正しくありません", "The data length is wrong")                       \
    MESSAGE(kBadRate, "44100又は48000Ｈｚにして下さい", "The sample rate must be 44100 or 48000 Hz")        \
    MESSAGE(kNot16Bit, "データが16Bitではありません", "The samples are not 16-bit")                         \
    MESSAGE(kTooLong, "音声データが長すぎます", "The audio is too long")                                    \
    MESSAGE(kCannotCreate, "ファイルを作成できませんでした", "Could not create the file")                   \
    MESSAGE(kOutputIsInput, "出力先が入力ファイルと同じです", "The output is the input file itself")        \
    MESSAGE(kOutputExists, "出力ファイルが既にあります", "The output file already exists")                  \
    MESSAGE(kWriteError, "書込エラー", "Write error")                                                       \
    MESSAGE(kAborted, "中止しました", "Aborted")                                                            \
    MESSAGE(kFinished, "終了しました", "Finished")                                                          \
    /* The decoder could not read a file (--decode, 他の形式も変換); its own reason follows. */      \
    MESSAGE(kUndecodable, "デコードできませんでした", "Could not decode the file")                          \
    /* The progress line: %1 the seconds, %2 kMoreToCome while the level pass is still to come. */          \
    MESSAGE(kRemainingTime, "残り時間約%1%2秒", "About %1%2 seconds left")                                  \
    MESSAGE(kMoreToCome, "＋α", "+")                                                                        \
    /* Why a score has no figure (score, convert --score), and why it has none at all. */                   \
    MESSAGE(kSilentRecording, "録音が無音です", "the recording is silent")                                  \
    MESSAGE(kTooLittleSound, "音のある部分が0.4秒に足りません", "less than 0.4 s of sound")                 \
    MESSAGE(kTooFewSamples, "4096サンプルより短い録音です", "shorter than 4096 samples")                    \
    MESSAGE(kNoScore, "評価できません", "no score")                                                         \
    /* The remaining time on a narrow terminal: %1 and %2 as above. */                                      \
    MESSAGE(kRemainingBrief, "%1%2秒", "%1%2 s")                                                            \
    /* After Ctrl-C: %1 the files of the batch that were not begun. */                                      \
    MESSAGE(kNotBegun, "変換しなかったファイル: %1", "Not begun: %1")                                       \
    /* After a refusal that --decode would not make. */                                                     \
    MESSAGE(kHintConvert,                                                                                   \
            "ヒント: convert --decode なら変換できます（libsndfile "                            \
            "が読める形式なら、ビット数・サンプリング周波数・チャンネル数を問わず）",                       \
            "hint: convert --decode converts it (" QUILLWAVE_DECODED_KINDS ")")                             \
    MESSAGE(kHintScore, "ヒント: score --decode なら convert --decode と同じに読み込めます",                \
            "hint: score --decode reads it as convert --decode does")                                       \
    MESSAGE(kHintPlot, "ヒント: plot --decode なら convert --decode と同じに読み込めます",                  \
            "hint: plot --decode reads it as convert --decode does")                                        \
    /* A later input of a batch whose output is an earlier one's: %1 the output, %2 the earlier input. */   \
    MESSAGE(kSharedOutput, "出力先 %1 は %2 の出力と同じため、どちらも失わないよう変換しません",            \
            "its output %1 is also that of %2; not converted, so that neither is lost")

namespace quillwave::messages {

#define QUILLWAVE_JAPANESE_TEXT(name, japanese, english) inline constexpr const char* name = japanese;
QUILLWAVE_MESSAGES(QUILLWAVE_JAPANESE_TEXT)
#undef QUILLWAVE_JAPANESE_TEXT

struct Message {
    const char* japanese;
    const char* english;
};

// Every message of the table, in its order.
#define QUILLWAVE_MESSAGE_ENTRY(name, japanese, english) Message{japanese, english},
inline constexpr Message kAll[] = {QUILLWAVE_MESSAGES(QUILLWAVE_MESSAGE_ENTRY)};
#undef QUILLWAVE_MESSAGE_ENTRY

// The text in `language`: the English of a Japanese text of the table. A text that is not one
// of the table (a text that is English anyway, a file name) comes back as it is.
std::string localized(std::string_view text, Language language);

// The text in the language of the user's environment (userLanguage): what the command line
// prints. The window speaks the language it has loaded (app::windowLanguage) instead.
std::string inUserLanguage(std::string_view text);

// `pattern` with %1, %2, ... replaced by the values, as QString::arg does; localize the pattern
// first (its values are what the pattern's language puts there).
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace quillwave::messages
