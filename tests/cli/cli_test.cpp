#include <gtest/gtest.h>

#include <array>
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

struct CliRun {
    int status;
    std::string out;
};

CliRun runCli(const std::string& arguments)
{
    const std::string command = std::string(QUILLWAVE_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST(Cli, UsageErrorsExitWithTwo)
{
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
        EXPECT_FALSE(r.out.empty()) << args;
    }
    EXPECT_EQ(runCli("--help").status, 0);
}

TEST(Cli, ConvertsEveryFileAndReportsEach)
{
    test::TempDir dir;
    test::WaveSpec waveSpec;
    waveSpec.samples = test::sineSamples(2205, 44100, {{440.0, 8000.0}, {1250.0, 3000.0}});
    test::writeFile(dir / "a.wav", test::makeWave(waveSpec));
    test::writeFile(dir / "bad.wav", {1, 2, 3});

    const std::string a = (dir / "a.wav").string();
    const CliRun one = runCli("convert --passes 1 " + a + " " + (dir / "bad.wav").string());
    EXPECT_EQ(one.status, 1) << one.out;
    EXPECT_NE(one.out.find(a + ": " + "終了しました"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("このファイルは扱えません"), std::string::npos) << one.out;
    // 2205 samples are three frames of 735, plus one frame past the end, plus the terminator.
    EXPECT_EQ(fs::file_size(dir / "a.dat"), 64u * 5);
    EXPECT_FALSE(fs::exists(dir / "bad.dat"));

    const CliRun named = runCli("convert --passes 1 --fps 30 -o " + (dir / "named.dat").string() + " " + a);
    EXPECT_EQ(named.status, 0) << named.out;
    EXPECT_EQ(fs::file_size(dir / "named.dat"), 64u * 4);

    const CliRun dump = runCli("dump " + (dir / "a.dat").string());
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find("4 frames at 60 per second"), std::string::npos) << dump.out;
}

TEST(Cli, CtrlCCancelsAndWritesNothing)
{
    test::TempDir dir;
    test::WaveSpec waveSpec;
    waveSpec.samples = test::sineSamples(30 * 44100, 44100, {{440.0, 8000.0}, {3100.0, 2000.0}});
    test::writeFile(dir / "long.wav", test::makeWave(waveSpec));
    const std::vector<std::uint8_t> previous = {'o', 'l', 'd'};
    test::writeFile(dir / "long.dat", previous);

    // Half a second into thirty seconds of audio: the conversion is far from done.
    const std::string command = "timeout --preserve-status -s INT 0.5 " + std::string(QUILLWAVE_CLI) + " convert " +
                                (dir / "long.wav").string() + " " + (dir / "long.wav").string() + " 2> " +
                                (dir / "err.txt").string();
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 130);
    const auto err = test::readFile(dir / "err.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()), (dir / "long.wav").string() + ": 中止しました\n")
        << "one line, and the second file is not begun";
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
    fs::copy_file(dir / "a.wav", dir / "kept.wav");
    fs::create_symlink(dir / "a.wav", dir / "symbolic.wav");
    fs::create_hard_link(dir / "a.wav", dir / "hard.wav");
    const std::string d = dir.path().string() + "/";
    const std::vector<std::uint8_t> original = test::readFile(dir / "a.wav");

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
        {"convert --help", 0, "*Usage: quillwave-cli convert [OPTIONS] INPUT...", ""},
    };
    const auto matches = [](const std::string& actual, const std::string& expected) {
        return expected.starts_with("*") ? actual.find(expected.substr(1)) != std::string::npos : actual == expected;
    };
    for (const Case& c : cases) {
        const test::CliResult r = test::runCliSplit(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
        EXPECT_TRUE(matches(r.out, c.out)) << c.arguments << "\nstdout: " << r.out;
        EXPECT_TRUE(matches(r.err, c.err)) << c.arguments << "\nstderr: " << r.err;
    }
    EXPECT_EQ(test::readFile(dir / "a.wav"), original);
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
    test::writeFile(dir / "a.txt", test::makeWave(waveSpec));
    test::writeFile(dir / "bad.wav", {1, 2, 3});
    waveSpec.sampleRate = 22050;
    test::writeFile(dir / "low.wav", test::makeWave(waveSpec));
    waveSpec.sampleRate = 44100;
    waveSpec.bits = 8;
    test::writeFile(dir / "eight.wav", test::makeWave(waveSpec));
    waveSpec.bits = 16;
    waveSpec.declaredDataSize = 2 * 2205 + 2; // more than the file holds
    test::writeFile(dir / "odd.wav", test::makeWave(waveSpec));
    fs::create_directory(dir / "folder.wav");
    ASSERT_EQ(test::runCliSplit("convert --passes 1 " + d + "a.wav").status, 0);
    const std::string hint = "hint: convert --decode converts it (any depth, rate and channel count)\n";

    struct Case {
        std::string arguments;
        int status;
        std::string japanese; // the whole of standard error, or of standard output when it is empty
        std::string english;
    };
    const Case cases[] = {
        {"convert --passes 1 " + d + "a.wav", 0, d + "a.wav: 終了しました -> " + d + "a.dat\n",
         d + "a.wav: Finished -> " + d + "a.dat\n"},
        {"convert " + d + "a.txt", 1, d + "a.txt: ＷＡＶＥファイルを指定して下さい\n",
         d + "a.txt: Please specify a WAVE file\n"},
        {"convert " + d + "missing.wav", 1, d + "missing.wav: ファイルが見つかりません\n",
         d + "missing.wav: File not found\n"},
        {"convert " + d + "folder.wav", 1, d + "folder.wav: ファイルをオープンできません\n",
         d + "folder.wav: Cannot open the file\n"},
        {"convert " + d + "bad.wav", 1, d + "bad.wav: このファイルは扱えません\n",
         d + "bad.wav: This file cannot be handled\n"},
        {"convert " + d + "odd.wav", 1, d + "odd.wav: データ長が正しくありません\n",
         d + "odd.wav: The data length is wrong\n"},
        {"convert " + d + "low.wav", 1, d + "low.wav: 44100又は48000Ｈｚにして下さい\n" + d + "low.wav: " + hint,
         d + "low.wav: The sample rate must be 44100 or 48000 Hz\n" + d + "low.wav: " + hint},
        {"convert " + d + "eight.wav", 1, d + "eight.wav: データが16Bitではありません\n" + d + "eight.wav: " + hint,
         d + "eight.wav: The samples are not 16-bit\n" + d + "eight.wav: " + hint},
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
    };
    for (const Case& c : cases) {
        for (const auto& [language, expected] : {std::pair{"ja", c.japanese}, std::pair{"en", c.english}}) {
            const test::CliResult r = test::runCliSplit(c.arguments, std::string("QUILLWAVE_LANG=") + language);
            EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
            EXPECT_EQ(r.err.empty() ? r.out : r.err, expected) << language << ": " << c.arguments;
        }
    }
}

// The language comes from the locale when QUILLWAVE_LANG says nothing.
TEST(Cli, SpeaksTheLanguageOfTheLocale)
{
    test::TempDir dir;
    const std::string missing = (dir / "missing.wav").string();
    const std::pair<std::string, std::string> cases[] = {
        {"LANG=en_US.UTF-8", "File not found"},
        {"LANG=ja_JP.UTF-8", "ファイルが見つかりません"},
        {"LANG=C", "ファイルが見つかりません"},
        {"LANGUAGE=en LANG=C.UTF-8", "File not found"},
        {"LC_ALL=en_GB.UTF-8 LANG=ja_JP.UTF-8", "File not found"},
    };
    for (const auto& [locale, text] : cases) {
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

    const test::CliResult refused = test::runCliSplit("convert --passes 1 " + d + "low.wav");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, d + "low.wav: 44100又は48000Ｈｚにして下さい\n" + d +
                               "low.wav: hint: convert --decode converts it (any depth, rate and channel count)\n");

    // The same 0.1 s as FLAC, written by libsndfile: the extension gives way to ".dat".
    const std::vector<std::int16_t> low = test::sineSamples(2205, 22050, {{440.0, 8000.0}});
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* flac = sf_open((dir / "take.flac").c_str(), SFM_WRITE, &info);
    ASSERT_NE(flac, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_short(flac, low.data(), static_cast<sf_count_t>(low.size())), 2205);
    sf_close(flac);

    const test::CliResult decoded =
        test::runCliSplit("convert --decode --passes 1 " + d + "low.wav " + d + "take.flac");
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out,
              d + "low.wav: 終了しました -> " + d + "low.dat\n" + d + "take.flac: 終了しました -> " + d + "take.dat\n");
    // 0.1 s resampled to 44100 Hz: six frames of 735 samples, one past the end, the terminator.
    EXPECT_EQ(test::readFile(dir / "low.dat").size(), 64u * 8);
    EXPECT_EQ(test::readFile(dir / "take.dat"), test::readFile(dir / "low.dat"));

    ASSERT_EQ(test::runCliSplit("convert --passes 1 -o " + d + "a.dat " + d + "plain.wav").status, 0);
    ASSERT_EQ(test::runCliSplit("convert --decode --passes 1 -o " + d + "b.dat " + d + "plain.wav").status, 0);
    EXPECT_EQ(test::readFile(dir / "a.dat"), test::readFile(dir / "b.dat"));

    test::writeFile(dir / "noise.ogg", std::vector<std::uint8_t>(500, 0x5a));
    const test::CliResult unreadable = test::runCliSplit("convert --decode " + d + "noise.ogg");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_TRUE(unreadable.err.starts_with(d + "noise.ogg: ")) << unreadable.err;
    EXPECT_FALSE(fs::exists(dir / "noise.dat"));

    // Read by the conversion's own reader, whichever road the file then takes.
    ASSERT_EQ(::mkfifo((dir / "fifo.mp3").c_str(), 0600), 0);
    const test::CliResult missing = test::runCliSplit("convert --decode " + d + "missing.mp3 " + d + "fifo.mp3");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              d + "missing.mp3: ファイルが見つかりません\n" + d + "fifo.mp3: ファイルをオープンできません\n");
}

} // namespace
} // namespace quillwave
