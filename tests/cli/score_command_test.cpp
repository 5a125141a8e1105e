#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <regex>
#include <set>
#include <sndfile.h>

#include "analysis/frame_record.h"
#include "output/parameter_file.h"
#include "output/wave_writer.h"
#include "score/score.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;

// A half-second chord and a parameter file that plays it, roughly.
class ScoreCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeFile(dir / "tone.wav", encodeWave(chord(), 1, 44100));
        writeDat(dir / "tone.dat", 31); // (22050 + 2 * 735 - 1) / 735
    }

    static std::vector<std::int16_t> chord()
    {
        return test::sineSamples(22050, 44100, {{440.0, 8000.0}, {1320.0, 3000.0}});
    }
    // With `swapping`, the two notes trade voices every frame (as the analysis may hand them
    // out), so that reordering the voices changes what a chip plays.
    static void writeDat(const fs::path& path, std::int32_t frames, bool swapping = false)
    {
        OutputRecords records;
        for (std::int32_t f = 0; f < frames; ++f) {
            const int low = swapping ? f % 2 : 0;
            records.setVoice(f, low, 1300000, 4400);
            records.setVoice(f, 1 - low, 480000, 13200);
            for (int v = 2; v < kVoiceCount; ++v)
                records.setVoice(f, v, 0, 550); // silent, at the lowest frequency a conversion gives
        }
        ASSERT_TRUE(writeParameterFile(records, path.string(), frames, 60).ok());
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }

    test::TempDir dir;
};

const std::regex kFigures("STOI [01]\\.\\d{3}\nLSD \\d+\\.\\d dB\n");

TEST_F(ScoreCommand, PrintsBothFiguresAndWritesTheFrames)
{
    const test::CliResult r =
        test::runCliSplit("score " + at("tone.wav") + " " + at("tone.dat") + " --frames " + at("lsd.csv"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::regex_match(r.out, kFigures)) << r.out;
    const std::vector<std::uint8_t> bytes = test::readFile(dir / "lsd.csv");
    const std::string csv(bytes.begin(), bytes.end());
    EXPECT_TRUE(csv.starts_with("seconds,lsd_db,counted\n0.000000,")) << csv;
    EXPECT_NE(csv.find("\n0.023220,"), std::string::npos); // 1024 samples at 44100 Hz
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + (22050 - 4096) / 1024 + 1);

    // The square preview is another preview, with other figures.
    const test::CliResult square = test::runCliSplit("score --wave square " + at("tone.wav") + " " + at("tone.dat"));
    ASSERT_EQ(square.status, 0) << square.err;
    EXPECT_TRUE(std::regex_match(square.out, kFigures)) << square.out;
    EXPECT_NE(square.out, r.out);
}

// With --decode the recording is read as convert --decode reads it: a plain WAVE goes the
// plain way, and the same samples as FLAC decode to the same figures.
TEST_F(ScoreCommand, TheDecodePathAgreesWithThePlainPath)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* flac = sf_open((dir / "tone.flac").c_str(), SFM_WRITE, &info);
    ASSERT_NE(flac, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_short(flac, chord().data(), 22050), 22050);
    sf_close(flac);

    const test::CliResult plain = test::runCliSplit("score " + at("tone.wav") + " " + at("tone.dat"));
    const test::CliResult decoded = test::runCliSplit("score --decode " + at("tone.wav") + " " + at("tone.dat"));
    const test::CliResult fromFlac = test::runCliSplit("score --decode " + at("tone.flac") + " " + at("tone.dat"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(std::regex_match(plain.out, kFigures)) << plain.out;
    EXPECT_EQ(decoded.out, plain.out) << decoded.err;
    EXPECT_EQ(fromFlac.out, plain.out) << fromFlac.err;
}

TEST_F(ScoreCommand, RefusesWhatDoesNotBelongTogether)
{
    writeDat(dir / "short.dat", 30);
    test::writeFile(dir / "low.wav", encodeWave(test::sineSamples(11025, 22050, {{440.0, 8000.0}}), 1, 22050));
    struct Case {
        std::string arguments;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {at("tone.wav") + " " + at("short.dat"), 1,
         at("short.dat") + ": holds 30 frames, but " + at("tone.wav") +
             " makes 31 at 60 per second; it is not the parameter file of that recording\n"},
        {at("missing.wav") + " " + at("tone.dat"), 1, at("missing.wav") + ": ファイルが見つかりません\n"},
        {at("tone.wav") + " " + at("tone.wav"), 1,
         at("tone.wav") + ": a WAVE recording, not a parameter file (convert it first)\n"},
        // As convert says it: the rate is refused, and --decode would read it.
        {at("low.wav") + " " + at("tone.dat"), 1,
         at("low.wav") + ": 44100又は48000Ｈｚにして下さい\n" + at("low.wav") +
             ": ヒント: score --decode なら convert --decode と同じに読み込めます\n"},
        // Decoded to 44100 Hz it makes 31 frames: this is its parameter file.
        {"--decode " + at("low.wav") + " " + at("short.dat"), 1,
         at("short.dat") + ": holds 30 frames, but " + at("low.wav") +
             " makes 31 at 60 per second; it is not the parameter file of that recording\n"},
        {at("tone.wav") + " " + at("tone.dat") + " --frames " + at("tone.dat"), 1,
         at("tone.dat") + ": 出力先が入力ファイルと同じです\n"},
        {at("tone.wav") + " " + at("tone.dat") + " --wave triangle", 2,
         "--wave: triangle not in {sine,square}\nRun with --help for more information.\n"},
        {"--chip ym2612 --wave sine " + at("tone.wav") + " " + at("tone.dat"), 2,
         "--wave: the chip makes its own waveform; leave --wave out with --chip\nRun with --help for more "
         "information.\n"},
        {"--low mute " + at("tone.wav") + " " + at("tone.dat"), 2,
         "--low: applies to a chip: name one with --chip\nRun with --help for more information.\n"},
    };
    for (const Case& c : cases) {
        const test::CliResult r = test::runCliSplit("score " + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_EQ(r.err, c.err) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
    EXPECT_EQ(test::runCliSplit("score --decode " + at("low.wav") + " " + at("tone.dat")).status, 0);
}

std::vector<std::int16_t> readWaveSamples(const fs::path& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr)
        return {};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

// score --chip scores exactly what render --chip plays, --track included.
TEST_F(ScoreCommand, AChipScoresWhatRenderChipPlays)
{
    writeDat(dir / "swapping.dat", 31, true);
    std::set<std::string> outs;
    for (const std::string chip : {"ym2612", "sn76489x2"})
        for (const std::string track : {"", " --track"}) {
            const std::string options = "--chip " + chip + track + " -q ";
            const test::CliResult render =
                test::runCliSplit("render " + options + "-o " + at("chip.wav") + " " + at("swapping.dat"));
            ASSERT_EQ(render.status, 0) << render.err;
            const score::Score expected = score::scoreAgainst(chord(), readWaveSamples(dir / "chip.wav"), 44100);
            const test::CliResult r = test::runCliSplit("score " + options + at("tone.wav") + " " + at("swapping.dat"));
            ASSERT_EQ(r.status, 0) << options << r.err;
            EXPECT_EQ(r.err, "") << options;
            EXPECT_EQ(r.out, score::stoiText(expected.stoi) + "\n" + score::lsdText(expected.lsd.mean) + "\n")
                << options;
            outs.insert(r.out);
        }
    EXPECT_EQ(outs.size(), 4u); // each chip, reordered or not, is a preview of its own
}

// A 48000 Hz recording hears the chip's 44100 Hz render at its own rate: the same chord scores
// about as it does at 44100 Hz (played unconverted, the chip would be 9 % sharp and scores far
// worse).
TEST_F(ScoreCommand, AChipPreviewLinesUpWithA48000HzRecording)
{
    test::writeFile(dir / "tone48.wav",
                    encodeWave(test::sineSamples(24000, 48000, {{440.0, 8000.0}, {1320.0, 3000.0}}), 1, 48000));
    const auto figures = [this](const std::string& wave) {
        const test::CliResult r = test::runCliSplit("score --chip sn76489x2 -q " + at(wave) + " " + at("tone.dat"));
        EXPECT_EQ(r.status, 0) << r.err;
        double stoi = 0.0, lsd = 0.0;
        EXPECT_EQ(std::sscanf(r.out.c_str(), "STOI %lf\nLSD %lf dB", &stoi, &lsd), 2) << r.out;
        return std::pair{stoi, lsd};
    };
    const auto [stoi44, lsd44] = figures("tone.wav");
    const auto [stoi48, lsd48] = figures("tone48.wav");
    EXPECT_NEAR(stoi48, stoi44, 0.05);
    EXPECT_NEAR(lsd48, lsd44, 1.0);
}

// A figure a recording cannot have says why, in the user's language.
TEST_F(ScoreCommand, AFigureWithoutAValueSaysWhy)
{
    test::writeFile(dir / "silent.wav", encodeWave(std::vector<std::int16_t>(22050, 0), 1, 44100));
    const std::string files = at("silent.wav") + " " + at("tone.dat");
    test::CliResult r = test::runCliSplit("score " + files, "QUILLWAVE_LANG=ja");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "STOI n/a (録音が無音です)\nLSD n/a (録音が無音です)\n");
    r = test::runCliSplit("score " + files, "QUILLWAVE_LANG=en");
    EXPECT_EQ(r.out, "STOI n/a (the recording is silent)\nLSD n/a (the recording is silent)\n");
}

// convert --score puts the sine preview's figures on the converted file's line, the same
// figures as score gives for the file written; even -q shows them.
TEST_F(ScoreCommand, ConvertScoresEachConvertedFile)
{
    const test::CliResult r =
        test::runCliSplit("convert -q --score --passes 1 -o " + at("made.dat") + " " + at("tone.wav"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch figures;
    ASSERT_TRUE(std::regex_match(r.out, figures,
                                 std::regex(at("tone.wav") + ": 終了しました -> " + at("made.dat") +
                                            " \\((STOI [01]\\.\\d{3}), (LSD \\d+\\.\\d dB)\\)\n")))
        << r.out;
    const test::CliResult scored = test::runCliSplit("score " + at("tone.wav") + " " + at("made.dat"));
    EXPECT_EQ(scored.out, figures[1].str() + "\n" + figures[2].str() + "\n");
}

} // namespace
} // namespace quillwave
