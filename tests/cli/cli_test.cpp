/*
 * Runs the quillwave-cli executable, whose path is the QUILLWAVE_CLI macro, as a child process and
 * checks its exit status, the exact text on each stream and the files it leaves behind. Each test
 * first builds its inputs in a fresh test::TempDir, using the test helpers or libsndfile. It then
 * runs commands either through runCli, which merges both streams into one string, or through
 * test::runCliSplit, which keeps them apart and takes environment settings. Across the tests,
 * status 0 means success or an output kept by -n, 1 means an input failed or was refused, 2 is a
 * usage error and 130 follows an interrupt. The messages are pinned in Japanese and in English,
 * and refused or interrupted work must leave existing files as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "output/wave_writer.h"
#include "platform/version.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;

// Exit status plus everything the child printed, with stdout and stderr merged into one string by
// the shell redirection.
struct CliRun {
    int status;
    std::string out;
};

// Builds a shell command with stderr joined to stdout. The arguments are pasted in unquoted, so
// the shell splits them on spaces and a path containing a space would become two arguments.
CliRun runCli(const std::string& arguments)
{
    const std::string command = std::string(QUILLWAVE_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    // Reads 4096-byte blocks until fread returns 0 at end of file. Only n bytes are appended each
    // time, so a short final block is kept exactly.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    // pclose gives a wait status. A normal exit yields its code, while death by a signal becomes
    // -1, which no expected status matches.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST(Cli, UsageErrorsExitWithTwo)
{
    // Each entry is one usage mistake: no command, no input, a --passes other than 1 or 4, an
    // --fps the parser rejects, an unknown engine, a negative thread count, -o with two inputs, an
    // unknown option and an unknown command.
    const char* cases[] = {
        "",
        "convert",
        "convert --passes 3 a.wav",
        "convert --fps 25 a.wav",
        "convert --engine turbo a.wav",
        "convert --threads -1 a.wav",
        "convert -o x.dat a.wav b.wav",
        "convert --bogus a.wav",
        "frobnicate",
    };
    for (const char* args : cases) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
        // The streams are merged, so this only proves the refusal was explained somewhere, not
        // which stream carried it.
        EXPECT_FALSE(r.out.empty()) << args;
    }
    // Asking for help with no command is not a usage error.
    EXPECT_EQ(runCli("--help").status, 0);
}

TEST(Cli, ConvertsEveryFileAndReportsEach)
{
    test::TempDir dir;
    test::WaveSpec waveSpec;
    // 2205 samples at 44100 Hz is 0.05 s of two mixed tones. bad.wav below is three bytes, far too
    // short to be any WAVE file.
    waveSpec.samples = test::sineSamples(2205, 44100, {{440.0, 8000.0}, {1250.0, 3000.0}});
    test::writeFile(dir / "a.wav", test::makeWave(waveSpec));
    test::writeFile(dir / "bad.wav", {1, 2, 3});

    const std::string a = (dir / "a.wav").string();
    // The good file comes before the bad one in the same batch. One refusal makes the run exit 1,
    // yet a.wav is still finished and written.
    const CliRun one = runCli("convert --passes 1 " + a + " " + (dir / "bad.wav").string());
    EXPECT_EQ(one.status, 1) << one.out;
    // One line per input: the finished line for a.wav and the cannot-be-handled refusal for
    // bad.wav, whose English forms appear in RefusalsInBothLanguages.
    EXPECT_NE(one.out.find(a + ": " + "終了しました"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("このファイルは扱えません"), std::string::npos) << one.out;
    // 2205 samples are three frames of 735, plus one frame past the end, plus the terminator.
    EXPECT_EQ(fs::file_size(dir / "a.dat"), 64u * 5);
    // A refused input leaves no output file at all, not even an empty one.
    EXPECT_FALSE(fs::exists(dir / "bad.dat"));

    // At 30 frames per second a frame spans 1470 samples, so the 2205 samples touch two frames.
    // Adding the frame past the end and the terminator gives the four 64-byte records checked
    // next.
    const CliRun named = runCli("convert --passes 1 --fps 30 -o " + (dir / "named.dat").string() + " " + a);
    EXPECT_EQ(named.status, 0) << named.out;
    EXPECT_EQ(fs::file_size(dir / "named.dat"), 64u * 4);

    const CliRun dump = runCli("dump " + (dir / "a.dat").string());
    EXPECT_EQ(dump.status, 0);
    // dump counts frames without the terminator, so a.dat's five records report as four frames, at
    // the default rate of 60.
    EXPECT_NE(dump.out.find("4 frames at 60 per second"), std::string::npos) << dump.out;
}

TEST(Cli, CtrlCCancelsAndWritesNothing)
{
    test::TempDir dir;
    test::WaveSpec waveSpec;
    waveSpec.samples = test::sineSamples(30 * 44100, 44100, {{440.0, 8000.0}, {3100.0, 2000.0}});
    test::writeFile(dir / "long.wav", test::makeWave(waveSpec));
    // An existing output whose three bytes must come through the interrupted run unchanged.
    const std::vector<std::uint8_t> previous = {'o', 'l', 'd'};
    test::writeFile(dir / "long.dat", previous);

    // Half a second into thirty seconds of audio: the conversion is far from done.
    const std::string command = "timeout --preserve-status -s INT 0.5 " + std::string(QUILLWAVE_CLI) + " convert " +
                                (dir / "long.wav").string() + " " + (dir / "long.wav").string() + " 2> " +
                                (dir / "err.txt").string();
    // timeout sends SIGINT after 0.5 s. With --preserve-status it exits with the CLI's own status,
    // so the 130 checked next is the CLI's answer to the interrupt. The input is named twice so
    // that a second file is left to be skipped.
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 130);
    const auto err = test::readFile(dir / "err.txt");
    const std::string path = (dir / "long.wav").string();
    // Stderr must be exactly two lines: the first input marked as aborted, then the list of inputs
    // never converted, which names the second copy.
    EXPECT_EQ(std::string(err.begin(), err.end()),
              path + ": 中止しました\nquillwave-cli: 変換しなかったファイル: " + path + "\n")
        << "the second file is not begun, and named";
    // The old long.dat survives byte for byte, so an unfinished conversion never replaces an
    // existing output.
    EXPECT_EQ(test::readFile(dir / "long.dat"), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
        << "long.wav, long.dat, err.txt: no temporary file left";
}

// Command-line behaviours end to end: which stream says what, and the exit status.
TEST(Cli, StreamsAndExitStatuses)
{
    test::TempDir dir;
    test::WaveSpec waveSpec;
    waveSpec.samples = test::sineSamples(2205, 44100, {{440.0, 8000.0}});
    test::writeFile(dir / "a.wav", test::makeWave(waveSpec));
    test::writeFile(dir / "bad.wav", {1, 2, 3});
    test::writeFile(dir / "kept.dat", {'k', 'e', 'p', 't'});
    // Three more names for the same audio. kept.wav is a separate copy whose default output,
    // kept.dat, already exists. symbolic.wav and hard.wav are a symbolic link and a hard link, and
    // when used as -o targets they must be recognised as the input itself.
    fs::copy_file(dir / "a.wav", dir / "kept.wav");
    fs::create_symlink(dir / "a.wav", dir / "symbolic.wav");
    fs::create_hard_link(dir / "a.wav", dir / "hard.wav");
    // Paths below are spliced as d + name, so d carries the trailing slash.
    const std::string d = dir.path().string() + "/";
    // Saved to show at the end that no case wrote over the input.
    const std::vector<std::uint8_t> original = test::readFile(dir / "a.wav");

    // One invocation with the status it must return and what each stream must hold.
    struct Case {
        std::string arguments;
        int status;
        std::string out; // the whole of standard output
        std::string err; // the whole of standard error ("*" followed by text: contains it)
    };
    const Case cases[] = {
        {"--version", 0, std::string("quillwave-cli ") + kVersion + "\n", ""},
        {"-V", 0, std::string("quillwave-cli ") + kVersion + "\n", ""},
        {"frobnicate a.wav", 2, "",
         "*quillwave-cli: unknown command 'frobnicate' (commands: convert, dump, export, render, plot, score)"},
        {"convert --bogus a.wav", 2, "", "*--bogus"},
        {"convert --threads -1 a.wav", 2, "", "*--threads: must be a whole number from 0 to 1024, not -1"},
        {"convert --passes 3 a.wav", 2, "", "*--passes: must be 1 or 4, not 3"},
        {"dump --count -5 a.dat", 2, "", "*--count: must be a whole number from 0 to 36001, not -5"},
        {"convert --passes 1 " + d + "a.wav", 0, d + "a.wav: 終了しました -> " + d + "a.dat\n", ""},
        {"convert -q --passes 1 " + d + "a.wav", 0, "", ""},
        // More threads than cores: it runs on the cores there are, and the threading library
        // says nothing.
        {"convert -q --passes 1 --threads 1024 " + d + "a.wav", 0, "", ""},
        {"convert --passes 1 " + d + "bad.wav " + d + "a.wav", 1, d + "a.wav: 終了しました -> " + d + "a.dat\n",
         d + "bad.wav: このファイルは扱えません\n"},
        {"convert -n --passes 1 " + d + "kept.wav", 0, "",
         d + "kept.wav: 出力ファイルが既にあります: " + d + "kept.dat\n"},
        {"convert -o " + d + "a.wav " + d + "a.wav", 1, "",
         d + "a.wav: 出力先が入力ファイルと同じです: " + d + "a.wav\n"},
        {"convert -o " + d + "symbolic.wav " + d + "a.wav", 1, "",
         d + "a.wav: 出力先が入力ファイルと同じです: " + d + "symbolic.wav\n"},
        {"convert -o " + d + "hard.wav " + d + "a.wav", 1, "",
         d + "a.wav: 出力先が入力ファイルと同じです: " + d + "hard.wav\n"},
        {"convert -o " + d + "no/a.dat " + d + "a.wav", 1, "",
         d + "a.wav: ファイルを作成できませんでした: " + d + "no/a.dat: No such file or directory\n"},
        {"export " + d + "a.dat -o " + d + "a.dat", 1, "", d + "a.dat: 出力先が入力ファイルと同じです\n"},
        {"render " + d + "a.dat -o " + d + "a.dat", 1, "", d + "a.dat: 出力先が入力ファイルと同じです\n"},
        {"convert --help", 0, "*Usage: quillwave-cli convert [options] INPUT.wav...\n", ""},
    };
    // An expected text starting with '*' only has to occur somewhere in the stream, for messages
    // whose surroundings are not pinned. Any other text must equal the whole stream, so an empty
    // expectation demands silence.
    const auto matches = [](const std::string& actual, const std::string& expected) {
        return expected.starts_with("*") ? actual.find(expected.substr(1)) != std::string::npos : actual == expected;
    };
    for (const Case& c : cases) {
        // Separate streams are what let each case say which one carries a message; a success must
        // leave stderr empty.
        const test::CliResult r = test::runCliSplit(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
        EXPECT_TRUE(matches(r.out, c.out)) << c.arguments << "\nstdout: " << r.out;
        EXPECT_TRUE(matches(r.err, c.err)) << c.arguments << "\nstderr: " << r.err;
    }
    // After every case, including the -o runs aimed at a.wav, its symbolic link and its hard link,
    // the input's bytes are unchanged.
    EXPECT_EQ(test::readFile(dir / "a.wav"), original);
    // The -n run left the existing kept.dat as it was.
    EXPECT_EQ(test::readFile(dir / "kept.dat"), (std::vector<std::uint8_t>{'k', 'e', 'p', 't'}));
}

// Every way a conversion ends, and the same failures of the other commands, in the one-line
// form of each language: the same words for the same failure in every command.
TEST(Cli, RefusalsInBothLanguages)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    test::WaveSpec waveSpec;
    waveSpec.samples = test::sineSamples(2205, 44100, {{440.0, 8000.0}});
    test::writeFile(dir / "a.wav", test::makeWave(waveSpec));
    test::writeFile(dir / "kept.wav", test::makeWave(waveSpec));
    test::writeFile(dir / "kept.dat", {'k', 'e', 'p', 't'});
    // Valid WAVE bytes under a .txt name, so only the extension can cause the refusal.
    test::writeFile(dir / "a.txt", test::makeWave(waveSpec));
    test::writeFile(dir / "bad.wav", {1, 2, 3});
    // Each variant differs from a.wav in one property: half the sample rate, 8-bit samples, or a
    // declared data size of 4412 bytes when only 4410 are written.
    waveSpec.sampleRate = 22050;
    test::writeFile(dir / "low.wav", test::makeWave(waveSpec));
    waveSpec.sampleRate = 44100;
    waveSpec.bits = 8;
    test::writeFile(dir / "eight.wav", test::makeWave(waveSpec));
    waveSpec.bits = 16;
    waveSpec.declaredDataSize = 2 * 2205 + 2; // more than the file holds
    test::writeFile(dir / "odd.wav", test::makeWave(waveSpec));
    // A second past the longest a conversion takes, its data left sparse: the header refuses it.
    waveSpec.samples.clear();
    // 601 s of 16-bit mono at 44100 Hz declares 53,008,200 bytes. resize_file pads the file to 44
    // bytes plus that amount, so the file is as long as the header claims without writing any
    // samples.
    waveSpec.declaredDataSize = 601 * 44100 * 2;
    test::writeFile(dir / "long.wav", test::makeWave(waveSpec));
    fs::resize_file(dir / "long.wav", 44 + 601 * 44100 * 2);
    // A directory with a .wav name: the path exists but cannot be opened as a file.
    fs::create_directory(dir / "folder.wav");
    // Also creates a.dat, which the render, export and plot cases below read.
    ASSERT_EQ(test::runCliSplit("convert --passes 1 " + d + "a.wav").status, 0);
    // The hint follows a plain refusal only when --decode could take the file, so its presence is
    // part of each expected text.
    const std::string hint = "ヒント: convert --decode なら変換できます（libsndfile が読める形式なら、ビット数・"
                             "サンプリング周波数・チャンネル数を問わず）\n";
    const std::string englishHint =
        "hint: convert --decode converts it (any format libsndfile reads, at any depth, rate and channel count)\n";

    struct Case {
        std::string arguments;
        int status;
        std::string japanese; // the whole of standard error, or of standard output when it is empty
        std::string english;
    };
    const Case cases[] = {
        {"convert --passes 1 " + d + "a.wav", 0, d + "a.wav: 終了しました -> " + d + "a.dat\n",
         d + "a.wav: Finished -> " + d + "a.dat\n"},
        {"convert " + d + "a.txt", 1, d + "a.txt: ＷＡＶＥファイルを指定して下さい\n" + d + "a.txt: " + hint,
         d + "a.txt: Please specify a WAVE file\n" + d + "a.txt: " + englishHint},
        {"convert " + d + "missing.wav", 1, d + "missing.wav: ファイルが見つかりません\n",
         d + "missing.wav: File not found\n"},
        {"convert " + d + "folder.wav", 1, d + "folder.wav: ファイルをオープンできません\n",
         d + "folder.wav: Cannot open the file\n"},
        {"convert " + d + "bad.wav", 1, d + "bad.wav: このファイルは扱えません\n",
         d + "bad.wav: This file cannot be handled\n"},
        // Cut short: --decode refuses it too, so no hint.
        {"convert " + d + "odd.wav", 1, d + "odd.wav: データ長が正しくありません\n",
         d + "odd.wav: The data length is wrong\n"},
        {"convert " + d + "low.wav", 1, d + "low.wav: 44100又は48000Ｈｚにして下さい\n" + d + "low.wav: " + hint,
         d + "low.wav: The sample rate must be 44100 or 48000 Hz\n" + d + "low.wav: " + englishHint},
        {"convert " + d + "eight.wav", 1, d + "eight.wav: データが16Bitではありません\n" + d + "eight.wav: " + hint,
         d + "eight.wav: The samples are not 16-bit\n" + d + "eight.wav: " + englishHint},
        {"convert " + d + "long.wav", 1, d + "long.wav: 音声データが長すぎます\n",
         d + "long.wav: The audio is too long\n"},
        {"convert -n " + d + "kept.wav", 0, d + "kept.wav: 出力ファイルが既にあります: " + d + "kept.dat\n",
         d + "kept.wav: The output file already exists: " + d + "kept.dat\n"},
        {"convert -o " + d + "a.wav " + d + "a.wav", 1, d + "a.wav: 出力先が入力ファイルと同じです: " + d + "a.wav\n",
         d + "a.wav: The output is the input file itself: " + d + "a.wav\n"},
        {"convert -o " + d + "no/a.dat " + d + "a.wav", 1,
         d + "a.wav: ファイルを作成できませんでした: " + d + "no/a.dat: No such file or directory\n",
         d + "a.wav: Could not create the file: " + d + "no/a.dat: No such file or directory\n"},
        {"dump " + d + "missing.dat", 1, d + "missing.dat: ファイルが見つかりません\n",
         d + "missing.dat: File not found\n"},
        {"render " + d + "folder.wav", 1, d + "folder.wav: ファイルをオープンできません\n",
         d + "folder.wav: Cannot open the file\n"},
        {"render " + d + "a.dat -o " + d + "no/a.wav", 1,
         d + "no/a.wav: ファイルを作成できませんでした: No such file or directory\n",
         d + "no/a.wav: Could not create the file: No such file or directory\n"},
        {"export " + d + "a.dat -o " + d + "a.dat", 1, d + "a.dat: 出力先が入力ファイルと同じです\n",
         d + "a.dat: The output is the input file itself\n"},
        {"plot " + d + "bad.wav " + d + "a.dat", 1, d + "bad.wav: このファイルは扱えません\n",
         d + "bad.wav: This file cannot be handled\n"},
        {"convert --decode " + d + "bad.wav", 1,
         d + "bad.wav: デコードできませんでした: libsndfile cannot read it: Format not recognised.\n",
         d + "bad.wav: Could not decode the file: libsndfile cannot read it: Format not recognised.\n"},
    };
    for (const Case& c : cases) {
        // Each case runs twice, once per language chosen through QUILLWAVE_LANG, and must return
        // the same status both times.
        for (const auto& [language, expected] : {std::pair{"ja", c.japanese}, std::pair{"en", c.english}}) {
            const test::CliResult r = test::runCliSplit(c.arguments, std::string("QUILLWAVE_LANG=") + language);
            EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
            // Compares stderr when it has anything, else stdout. Success cases are thus checked by
            // their finished line and refusals by their message.
            EXPECT_EQ(r.err.empty() ? r.out : r.err, expected) << language << ": " << c.arguments;
        }
    }
}

// Whatever keeps the plain conversion from a file the decoder reads, the refusal is followed by
// the hint; a file the decoder cannot read either gets none.
TEST(Cli, TheDecodeHintForEveryReasonItWouldConvert)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    test::WaveSpec waveSpec;
    waveSpec.samples = test::sineSamples(2205, 44100, {{440.0, 8000.0}});
    const std::vector<std::uint8_t> plain = test::makeWave(waveSpec);
    // A valid WAVE under the .wave extension, refused for its name alone.
    test::writeFile(dir / "take.wave", plain);
    // The "fmt " and "data" chunks past the first 1024 bytes, behind metadata.
    std::vector<std::uint8_t> far(plain.begin(), plain.begin() + 12);
    // Adds a LIST chunk: its id, a size of 2000, then 2000 filler bytes, so the copied fmt chunk
    // starts at byte 12 + 8 + 2000 = 2020.
    for (const char c : std::string("LIST"))
        far.push_back(static_cast<std::uint8_t>(c));
    test::putU32(far, 2000);
    far.resize(far.size() + 2000, 'x');
    far.insert(far.end(), plain.begin() + 12, plain.end());
    // The RIFF size counts everything after the first 8 bytes. It must be rewritten because the
    // chunk added 2008 bytes to the file.
    const std::uint32_t riffSize = static_cast<std::uint32_t>(far.size() - 8);
    std::memcpy(far.data() + 4, &riffSize, 4);
    test::writeFile(dir / "far.wav", far);
    waveSpec.bits = 8;
    test::writeFile(dir / "eight.wav", test::makeWave(waveSpec));
    waveSpec.bits = 16;
    // Three channels, then back to 1 before low.wav, so low.wav differs from the plain file only
    // in its rate.
    waveSpec.channels = 3;
    test::writeFile(dir / "three.wav", test::makeWave(waveSpec));
    waveSpec.channels = 1;
    waveSpec.sampleRate = 22050;
    test::writeFile(dir / "low.wav", test::makeWave(waveSpec));
    // Two inputs the decoder cannot read either: three stray bytes, and 300 bytes of 'n' under an
    // .mp3 name.
    test::writeFile(dir / "bad.wav", {1, 2, 3});
    test::writeFile(dir / "notes.mp3", std::vector<std::uint8_t>(300, 'n'));

    const std::string hint = ": ヒント: convert --decode なら変換できます（libsndfile が読める形式なら、ビット数・"
                             "サンプリング周波数・チャンネル数を問わず）\n";
    // Each readable variant with the plain refusal it must get. far.wav and three.wav get the
    // generic cannot-be-handled line rather than a specific reason.
    const std::pair<std::string, std::string> cases[] = {
        {"take.wave", "ＷＡＶＥファイルを指定して下さい"}, {"far.wav", "このファイルは扱えません"},
        {"eight.wav", "データが16Bitではありません"},      {"three.wav", "このファイルは扱えません"},
        {"low.wav", "44100又は48000Ｈｚにして下さい"},
    };
    for (const auto& [name, refusal] : cases) {
        const test::CliResult r = test::runCliSplit("convert --passes 1 " + d + name);
        EXPECT_EQ(r.status, 1) << name;
        // Stderr is exactly two lines, the refusal and then the hint, both prefixed with the path.
        EXPECT_EQ(r.err, d + name + ": " + refusal + "\n" + d + name + hint) << name;
        // And the hint is true.
        const test::CliResult decoded = test::runCliSplit("convert --decode --passes 1 -o " + d + "x.dat " + d + name);
        EXPECT_EQ(decoded.status, 0) << name << "\n" << decoded.err;
    }
    // Inputs the decoder cannot read get the refusal line alone, with no hint.
    EXPECT_EQ(test::runCliSplit("convert " + d + "bad.wav").err, d + "bad.wav: このファイルは扱えません\n");
    EXPECT_EQ(test::runCliSplit("convert " + d + "notes.mp3").err, d + "notes.mp3: ＷＡＶＥファイルを指定して下さい\n");
}

// The MP3 decoder's own notes (a header it skips, a resync) never reach the terminal: a damaged
// MP3 gets the one line of its failure.
TEST(Cli, NoLibraryTextReachesTheTerminal)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    const std::vector<std::int16_t> tone = test::sineSamples(44100, 44100, {{440.0, 8000.0}});
    // One second of mono tone encoded as MPEG layer III by libsndfile. A libsndfile that cannot
    // write MP3 makes the test skip rather than fail.
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* mp3 = sf_open((dir / "tone.mp3").c_str(), SFM_WRITE, &info);
    if (mp3 == nullptr)
        GTEST_SKIP() << "libsndfile writes no MP3 here: " << sf_strerror(nullptr);
    // sf_writef_short counts frames, which for one channel equals samples, so all 44100 must be
    // written.
    ASSERT_EQ(sf_writef_short(mp3, tone.data(), static_cast<sf_count_t>(tone.size())), 44100);
    sf_close(mp3);
    std::vector<std::uint8_t> bytes = test::readFile(dir / "tone.mp3");
    // More than 3000 bytes, so inserting the noise at offset 2000 lands inside the encoded data
    // rather than past its end.
    ASSERT_GT(bytes.size(), 3000u);
    // -q removes the finished line, so any stderr text here could only come from the decoding
    // side.
    const test::CliResult whole = test::runCliSplit("convert -q --decode --passes 1 " + d + "tone.mp3");
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");

    // Three kilobytes of noise in the middle of the frames.
    std::vector<std::uint8_t> noise(3000);
    // Each byte is i * 7919 modulo 251, a varied pattern of values below 251.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    bytes.insert(bytes.begin() + 2000, noise.begin(), noise.end());
    test::writeFile(dir / "damaged.mp3", bytes);
    const test::CliResult damaged = test::runCliSplit("convert -q --decode --passes 1 " + d + "damaged.mp3");
    // Either the decoder recovers and the run is silent, or it fails with exactly one line naming
    // the file. Both outcomes pass, but library chatter never does.
    EXPECT_TRUE(damaged.err.empty() || (damaged.err.starts_with(d + "damaged.mp3: ") &&
                                        std::count(damaged.err.begin(), damaged.err.end(), '\n') == 1))
        << damaged.err;
}

// render, plot and export -o say what they wrote, as convert does; -q silences it, and -n
// keeps an existing output.
TEST(Cli, EveryCommandThatWritesAFileSaysSo)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    test::writeFile(dir / "a.wav", encodeWave(test::sineSamples(2205, 44100, {{440.0, 8000.0}}), 1, 44100));
    // Converted quietly first, so every case has a.dat to read.
    ASSERT_EQ(test::runCliSplit("convert -q --passes 1 " + d + "a.wav").status, 0);

    struct Case {
        std::string arguments;
        std::string output;
    };
    // Each command is paired with the file it writes, named by -o or by default. The default names
    // are built from a's stem with a suffix for what was made.
    const Case cases[] = {
        {"render " + d + "a.dat", d + "a.preview.wav"},
        {"render " + d + "a.dat --chip ym2612", d + "a.ym2612.wav"},
        {"plot " + d + "a.wav " + d + "a.dat", d + "a.png"},
        {"export " + d + "a.dat -o " + d + "a.csv", d + "a.csv"},
        {"export " + d + "a.dat --format vgm --chip sn76489x2", d + "a.sn76489x2.vgm"},
    };
    for (const Case& c : cases) {
        const test::CliResult written = test::runCliSplit(c.arguments);
        EXPECT_EQ(written.status, 0) << c.arguments << "\n" << written.err;
        // Stdout names a.dat as the source even for plot, whose arguments also include the
        // recording.
        EXPECT_EQ(written.out, d + "a.dat -> " + c.output + "\n") << c.arguments;
        const std::vector<std::uint8_t> made = test::readFile(c.output);
        ASSERT_FALSE(made.empty()) << c.arguments;

        // Overwritten with four known bytes, so a -n run that wrote anything would be caught.
        test::writeFile(c.output, {'m', 'i', 'n', 'e'});
        // -n and later -q are appended after the file names, so options are accepted in any
        // position.
        const test::CliResult kept = test::runCliSplit(c.arguments + " -n");
        EXPECT_EQ(kept.status, 0) << c.arguments;
        EXPECT_EQ(kept.out, "") << c.arguments;
        // Keeping the file means status 0, the notice on stderr and nothing on stdout.
        EXPECT_EQ(kept.err, d + "a.dat: 出力ファイルが既にあります: " + c.output + "\n") << c.arguments;
        EXPECT_EQ(test::readFile(c.output), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'})) << c.arguments;

        // Without -n, the quiet run overwrites the four bytes, and its result must equal the first
        // run's output byte for byte.
        const test::CliResult quiet = test::runCliSplit(c.arguments + " -q");
        EXPECT_EQ(quiet.status, 0) << c.arguments;
        EXPECT_EQ(quiet.out + quiet.err, "") << c.arguments;
        EXPECT_EQ(test::readFile(c.output), made) << c.arguments;
    }
    // Without -o, export writes the records themselves to standard output, and nothing else.
    const test::CliResult csv = test::runCliSplit("export " + d + "a.dat");
    // a.csv holds the export -o case's output, restored by that case's -q run. Stdout here must
    // match it exactly, with no extra line naming a destination.
    const std::vector<std::uint8_t> records = test::readFile(dir / "a.csv");
    EXPECT_EQ(csv.out, std::string(records.begin(), records.end()));
}

// plot --decode reads the recording as convert --decode does.
TEST(Cli, PlotDecodesOnRequest)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    // 0.1 s at 22050 Hz, a rate the plain reader refuses.
    test::writeFile(dir / "low.wav", encodeWave(test::sineSamples(2205, 22050, {{440.0, 8000.0}}), 1, 22050));
    // The .dat comes from the decoding conversion, so only plot's own reading of the recording is
    // under test.
    ASSERT_EQ(test::runCliSplit("convert -q --decode --passes 1 " + d + "low.wav").status, 0);

    // Without --decode, plot refuses with its own hint, pointing at plot --decode, and writes no
    // picture.
    const test::CliResult plain = test::runCliSplit("plot " + d + "low.wav " + d + "low.dat");
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, d + "low.wav: 44100又は48000Ｈｚにして下さい\n" + d +
                             "low.wav: ヒント: plot --decode なら convert --decode と同じに読み込めます\n");
    EXPECT_FALSE(fs::exists(dir / "low.png"));

    const test::CliResult decoded = test::runCliSplit("plot --decode " + d + "low.wav " + d + "low.dat");
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, d + "low.dat -> " + d + "low.png\n");
    const std::vector<std::uint8_t> png = test::readFile(dir / "low.png");
    ASSERT_GE(png.size(), 8u);
    // Bytes 1 to 3 of a PNG signature spell the format's name; byte 0 is not checked.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

// Each command's help: its own usage and examples, options in plain words, none of the
// parser's notation and none of the other commands' examples.
TEST(Cli, EachCommandHasItsOwnHelp)
{
    struct Case {
        std::string command;
        std::string usage;   // the first usage line
        std::string option;  // one option's line, whole
        std::string example; // one of its examples
    };
    const Case cases[] = {
        {"convert", "Usage: quillwave-cli convert [options] INPUT.wav...\n",
         "  --passes N              analysis passes: 4 (the best, the default) or 1 (faster)\n",
         "  quillwave-cli convert --decode song.mp3 take.flac   other formats, rates, depths\n"},
        {"dump", "Usage: quillwave-cli dump FILE.dat [--first N] [--count N]\n",
         "  --count N               how many frames (default 20; 0 prints every one)\n",
         "  quillwave-cli dump song.dat --count 0             every frame\n"},
        {"export", "Usage: quillwave-cli export FILE.dat [--format csv|json] [-o OUT] [-n] [-q]\n",
         "  --format NAME           csv (the default), json, or vgm (what --chip plays)\n",
         "  quillwave-cli export song.dat --format json -o song.json\n"},
        {"render",
         "Usage: quillwave-cli render FILE.dat [-o OUT.wav] [--rate 44100|48000] [--wave sine|square] [--mute LIST]\n",
         "  --mute LIST             voices to silence, 0 to 5, comma-separated\n",
         "  quillwave-cli render song.dat --mute 0,3 -o without-0-and-3.wav\n"},
        {"plot",
         "Usage: quillwave-cli plot INPUT.wav FILE.dat [-o OUT.png|OUT.svg] [--width W] [--height H] [--score]\n",
         "  --decode                read the recording as convert --decode does\n",
         "  quillwave-cli plot --decode take.flac take.dat -o take.svg\n"},
        {"score",
         "Usage: quillwave-cli score INPUT.wav FILE.dat [--wave sine|square] [--stagger] [--track] [--frames OUT.csv]\n"
         "       quillwave-cli score INPUT.wav FILE.dat --chip CHIP [chip options] [-q]\n",
         "  --decode                read the recording as convert --decode does\n",
         "  quillwave-cli score --decode take.flac take.dat\n"},
    };
    for (const Case& c : cases) {
        const test::CliResult r = test::runCliSplit(c.command + " --help");
        EXPECT_EQ(r.status, 0) << c.command;
        EXPECT_EQ(r.err, "") << c.command;
        for (const std::string& part : {c.usage, c.option, c.example})
            EXPECT_NE(r.out.find(part), std::string::npos) << c.command << ": " << part << "\n" << r.out;
        // Parser notation such as type names, range syntax and required markers must not leak into
        // the help. Because '=' is forbidden too, no option line may be written in an
        // --option=value form.
        for (const char* notation : {"TEXT", "INT", "UINT", ":{", " in [", "REQUIRED", "=", "..1024"})
            EXPECT_EQ(r.out.find(notation), std::string::npos) << c.command << ": " << notation << "\n" << r.out;
        // Another command named alone, as in "as convert --decode does", is allowed. Only the
        // program name followed by that command and a space counts as showing the other command.
        for (const Case& other : cases) {
            if (other.command != c.command) {
                EXPECT_EQ(r.out.find("quillwave-cli " + other.command + " "), std::string::npos)
                    << c.command << " shows " << other.command << "\n"
                    << r.out;
            }
        }
    }
}

// The language comes from the locale when QUILLWAVE_LANG says nothing.
TEST(Cli, SpeaksTheLanguageOfTheLocale)
{
    test::TempDir dir;
    const std::string missing = (dir / "missing.wav").string();
    // Together the cases fix an order: LANGUAGE outranks LANG, LC_ALL outranks LANG, and the C
    // locale falls back to Japanese.
    const std::pair<std::string, std::string> cases[] = {
        {"LANG=en_US.UTF-8", "File not found"},
        {"LANG=ja_JP.UTF-8", "ファイルが見つかりません"},
        {"LANG=C", "ファイルが見つかりません"},
        {"LANGUAGE=en LANG=C.UTF-8", "File not found"},
        {"LC_ALL=en_GB.UTF-8 LANG=ja_JP.UTF-8", "File not found"},
    };
    for (const auto& [locale, text] : cases) {
        // QUILLWAVE_LANG and the other locale variables are unset first, so only the case's own
        // settings decide the language.
        const test::CliResult r =
            test::runCliSplit("convert " + missing, "-u QUILLWAVE_LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES " + locale);
        EXPECT_EQ(r.err, missing + ": " + text + "\n") << locale;
    }
}

// --decode takes what the plain conversion refuses; a file the plain conversion takes comes
// out byte for byte the same with and without it. Without it, a file refused for its rate,
// depth or channel count gets a hint.
TEST(Cli, DecodeOnRequest)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    test::writeFile(dir / "plain.wav", encodeWave(test::sineSamples(2205, 44100, {{440.0, 8000.0}}), 1, 44100));
    test::writeFile(dir / "low.wav", encodeWave(test::sineSamples(2205, 22050, {{440.0, 8000.0}}), 1, 22050));

    // The plain conversion refuses the 22050 Hz file and adds the full hint.
    const test::CliResult refused = test::runCliSplit("convert --passes 1 " + d + "low.wav");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, d + "low.wav: 44100又は48000Ｈｚにして下さい\n" + d +
                               "low.wav: ヒント: convert --decode なら変換できます（libsndfile が読める形式なら、"
                               "ビット数・サンプリング周波数・チャンネル数を問わず）\n");

    // The same 0.1 s as FLAC, written by libsndfile: the extension gives way to ".dat".
    const std::vector<std::int16_t> low = test::sineSamples(2205, 22050, {{440.0, 8000.0}});
    // The same samples written as 16-bit FLAC, so take.dat can be compared with low.dat.
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* flac = sf_open((dir / "take.flac").c_str(), SFM_WRITE, &info);
    ASSERT_NE(flac, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_short(flac, low.data(), static_cast<sf_count_t>(low.size())), 2205);
    sf_close(flac);

    // One batch mixing a WAVE file and a FLAC file, both read through the decoder; each output
    // takes the input's stem with a .dat extension.
    const test::CliResult decoded =
        test::runCliSplit("convert --decode --passes 1 " + d + "low.wav " + d + "take.flac");
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out,
              d + "low.wav: 終了しました -> " + d + "low.dat\n" + d + "take.flac: 終了しました -> " + d + "take.dat\n");
    // 0.1 s resampled to 44100 Hz: six frames of 735 samples, one past the end, the terminator.
    EXPECT_EQ(test::readFile(dir / "low.dat").size(), 64u * 8);
    // The same samples in two containers must give identical outputs.
    EXPECT_EQ(test::readFile(dir / "take.dat"), test::readFile(dir / "low.dat"));

    // For a file the plain road accepts, --decode must change nothing: a.dat and b.dat are
    // compared byte for byte.
    ASSERT_EQ(test::runCliSplit("convert --passes 1 -o " + d + "a.dat " + d + "plain.wav").status, 0);
    ASSERT_EQ(test::runCliSplit("convert --decode --passes 1 -o " + d + "b.dat " + d + "plain.wav").status, 0);
    EXPECT_EQ(test::readFile(dir / "a.dat"), test::readFile(dir / "b.dat"));

    // 500 bytes of one repeated value. The decoder cannot read it, so the refusal names the file
    // and no noise.dat appears.
    test::writeFile(dir / "noise.ogg", std::vector<std::uint8_t>(500, 0x5a));
    const test::CliResult unreadable = test::runCliSplit("convert --decode " + d + "noise.ogg");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_TRUE(unreadable.err.starts_with(d + "noise.ogg: ")) << unreadable.err;
    EXPECT_FALSE(fs::exists(dir / "noise.dat"));

    // Read by the conversion's own reader, whichever road the file then takes.
    ASSERT_EQ(::mkfifo((dir / "fifo.mp3").c_str(), 0600), 0);
    // missing.mp3 comes first, so its not-found refusal must not stop the batch from reaching the
    // FIFO.
    const test::CliResult missing = test::runCliSplit("convert --decode " + d + "missing.mp3 " + d + "fifo.mp3");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              d + "missing.mp3: ファイルが見つかりません\n" + d + "fifo.mp3: ファイルをオープンできません\n");
}

// A second of two tones in `format`, written by libsndfile.
void writeSound(const fs::path& path, int format, int rate)
{
    // rate samples at rate Hz is exactly one second of audio, whatever the rate.
    const std::vector<std::int16_t> samples =
        test::sineSamples(rate, static_cast<std::uint32_t>(rate), {{440.0, 8000.0}, {1250.0, 3000.0}});
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // An ASSERT here returns only from this helper, so the calling test goes on and meets the
    // missing file through its own checks.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size())), rate);
    sf_close(file);
}

std::vector<std::uint8_t> firstHalf(const std::vector<std::uint8_t>& bytes)
{
    // Keeps the first size/2 bytes, rounded down. For a WAVE file this cuts into the sample data
    // while the header still declares the full length.
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)};
}

// A damaged or cut-off input is refused whole, in one line, with --decode too: no .dat of
// the part that could be read.
TEST(Cli, DamagedInputsAreRefusedWhole)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    writeSound(dir / "whole.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100);
    std::vector<std::uint8_t> flac = test::readFile(dir / "whole.flac");
    // Flips one bit in the middle byte, inside the encoded audio, so the header still parses and
    // the damage shows only while decoding.
    flac[flac.size() / 2] ^= 0x10;
    test::writeFile(dir / "flipped.flac", flac);
    writeSound(dir / "whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100);
    test::writeFile(dir / "half.wav", firstHalf(test::readFile(dir / "whole.wav")));
    // 24-bit samples at 48000 Hz: --decode takes the whole file, while its cut-off half is refused
    // by both roads.
    writeSound(dir / "deep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000);
    test::writeFile(dir / "deep-half.wav", firstHalf(test::readFile(dir / "deep.wav")));

    struct Case {
        std::string arguments;
        std::string line; // the start of the one line on standard error
    };
    // The expected start of the only stderr line. The flipped FLAC's message goes on with text not
    // pinned here.
    const Case cases[] = {
        {"--decode " + d + "flipped.flac", d + "flipped.flac: デコードできませんでした: damaged or cut off: only "},
        {"--decode " + d + "half.wav", d + "half.wav: データ長が正しくありません\n"},
        {"--decode " + d + "deep-half.wav", d + "deep-half.wav: データ長が正しくありません\n"},
        // Without --decode the plain road's own message, and no hint to decode it.
        {d + "deep-half.wav", d + "deep-half.wav: このファイルは扱えません\n"},
    };
    for (const Case& c : cases) {
        // Every case writes to the same out.dat, so its absence after each run shows that nothing
        // was written for the part that could be read.
        const test::CliResult r = test::runCliSplit("convert --passes 1 -o " + d + "out.dat " + c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_TRUE(r.err.starts_with(c.line)) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir / "out.dat")) << c.arguments;
    }
    // The same files whole are converted.
    EXPECT_EQ(test::runCliSplit("convert --passes 1 --decode -q " + d + "whole.flac " + d + "deep.wav").status, 0);
}

// Inputs of one batch whose outputs are one file: found before any work, the later ones
// refused in one line naming the earlier input, with -n too.
TEST(Cli, ABatchNeverWritesOneOutputTwice)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    writeSound(dir / "take.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100);
    // Not even readable: had they been begun, they would have failed for that instead.
    test::writeFile(dir / "take.flac", {1, 2, 3});
    test::writeFile(dir / "take.mp3", {4, 5, 6});
    // Builds the expected Japanese refusal for a later input whose output is the same file as an
    // earlier input's.
    const auto shared = [&d](const std::string& later, const std::string& output, const std::string& earlier) {
        return d + later + ": 出力先 " + d + output + " は " + d + earlier +
               " の出力と同じため、どちらも失わないよう変換しません\n";
    };
    const std::string batch = d + "take.wav " + d + "take.flac " + d + "take.mp3";

    // take.wav converts first. The other two inputs map to take.dat as well, and the expected
    // stderr has only the clash lines, never a complaint about their unreadable bytes.
    const test::CliResult r = test::runCliSplit("convert --passes 1 --decode " + batch);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, d + "take.wav: 終了しました -> " + d + "take.dat\n");
    EXPECT_EQ(r.err, shared("take.flac", "take.dat", "take.wav") + shared("take.mp3", "take.dat", "take.wav"));
    const std::vector<std::uint8_t> converted = test::readFile(dir / "take.dat");
    EXPECT_EQ(converted.size(), 64u * 62); // one second at 60 frames, one past it, the terminator

    // -n keeps take.dat for take.wav, and the later two are still refused, not "kept".
    const test::CliResult kept = test::runCliSplit("convert --passes 1 --decode -n " + batch);
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err, d + "take.wav: 出力ファイルが既にあります: " + d + "take.dat\n" +
                            shared("take.flac", "take.dat", "take.wav") + shared("take.mp3", "take.dat", "take.wav"));
    EXPECT_EQ(test::readFile(dir / "take.dat"), converted);

    // The same file through a link to the folder; English as well.
    fs::create_directory_symlink(dir.path(), dir / "link");
    const test::CliResult twice =
        test::runCliSplit("convert --passes 1 " + d + "take.wav " + d + "link/take.wav", "QUILLWAVE_LANG=en");
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err, d + "link/take.wav: its output " + d + "link/take.dat is also that of " + d +
                             "take.wav; not converted, so that neither is lost\n");
}

} // namespace
} // namespace quillwave
