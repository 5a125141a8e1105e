/*
 * Tests Converter, the conversion with no user interface, through its ConversionOutcome and a
 * RecordingObserver. The fixture holds a one-second 440 Hz tone both as a file and as bytes. It
 * uses a FakeClock that forces a progress check after every frame unit, and a SteppingEngine whose
 * units are counted. The cases cover each ending with its exact message and refusal kind, an
 * output that is the input, creating the output before the analysis, the size limit for bytes in
 * memory, the optional decoder, and refusing a nested call. The converter's pool is expected to be
 * empty after every run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>

#include "job/conversion.h"
#include "output/wave_writer.h"
#include "support/stepping_engine.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;
using test::FakeClock;
using test::SteppingEngine;
using test::TempDir;

// Records what a conversion tells its observer; cancels at the chosen progress check.
class RecordingObserver final : public ConversionObserver {
public:
    // Each new analysis restarts the unit count, so the forward-only check in progressed applies
    // within one conversion.
    void analysisStarting() override
    {
        events += "A";
        lastDone = 0;
    }
    void levelPassStarting() override { events += "L"; }
    // Every check is counted. The default of −1 never matches a count that starts at 1, so nothing
    // is cancelled unless a test sets a check.
    bool cancelRequested() override { return ++checks == cancelAtCheck; }
    void progressed(const ConversionProgress& p) override
    {
        // Each report must move progress forward and never repeat a count.
        EXPECT_GT(p.unitsDone, lastDone);
        lastDone = p.unitsDone;
        last = p;
        // Lets a test act from inside a running conversion.
        if (onProgress)
            onProgress();
    }
    void conversionEnding() override { events += "E"; }

    std::string events;
    int checks = 0;
    int cancelAtCheck = -1;
    std::int64_t lastDone = 0;
    ConversionProgress last;
    std::function<void()> onProgress;
};

class ConversionTest : public ::testing::Test {
protected:
    // clock is declared before converter, so it already exists when the converter takes it.
    ConversionTest() : converter(clock)
    {
        auto engine = std::make_unique<SteppingEngine>();
        walker = engine.get();
        converter.useEngine(std::move(engine));
        clock.tickStep = 101; // a progress check after every frame unit
        // The encoded mono bytes are kept so tests can compare against them and pass them in
        // memory.
        tone = encodeWave(test::sineSamples(44100, 44100, {{440.0, 8000.0}}), 1, 44100);
        test::writeFile(dir / "tone.wav", tone);
        request.inputPath = (dir / "tone.wav").string();
        request.observer = &observer;
    }

    TempDir dir;
    FakeClock clock;
    Converter converter;
    SteppingEngine* walker = nullptr;
    std::vector<std::uint8_t> tone;
    RecordingObserver observer;
    ConversionRequest request;
};

TEST_F(ConversionTest, FinishesWithTheFileItsFramesAndItsMessage)
{
    const ConversionOutcome outcome = converter.convert(request);
    EXPECT_EQ(outcome.end, ConversionEnd::Finished);
    EXPECT_EQ(outcome.message, "終了しました");
    EXPECT_EQ(outcome.outputPath, (dir / "tone.dat").string());
    EXPECT_EQ(outcome.frameCount, 61);
    EXPECT_EQ(test::readFile(dir / "tone.dat").size(), 64u * 62);
    // A marks the start of the analysis, L the level pass and E the end.
    EXPECT_EQ(observer.events, "ALE");
    // Four passes and the level pass, six voices, 61 frames; the last check follows the last unit.
    EXPECT_EQ(observer.last.unitsTotal, 5 * 6 * 61);
    EXPECT_EQ(observer.last.unitsDone, 5 * 6 * 61);
    EXPECT_FALSE(observer.last.firstPhase);
    EXPECT_EQ(converter.pool().count(), 0);
}

TEST_F(ConversionTest, BytesInMemoryConvertLikeTheFileTheyCameFrom)
{
    ASSERT_TRUE(converter.convert(request).finished());
    const auto fromFile = test::readFile(dir / "tone.dat");

    // With waveBytes set, the path only names the input: it is not read, so even a missing .mp3
    // name is accepted.
    request.inputPath = (dir / "no-such-file.mp3").string(); // only names the bytes
    request.waveBytes = tone;
    request.outputPath = (dir / "memory.dat").string();
    const ConversionOutcome outcome = converter.convert(request);
    EXPECT_EQ(outcome.message, "終了しました");
    // The same bytes must give byte-for-byte the same parameter file.
    EXPECT_EQ(test::readFile(dir / "memory.dat"), fromFile);
}

// Every way a conversion can end, with the text the user is shown, letter for letter.
TEST_F(ConversionTest, EveryEndWithItsMessage)
{
    test::writeFile(dir / "junk.wav", std::vector<std::uint8_t>(100, 7));
    test::WaveSpec waveSpec;
    waveSpec.samples = {1, 2, 3, 4};
    waveSpec.sampleRate = 22050;
    test::writeFile(dir / "rate.wav", test::makeWave(waveSpec));
    waveSpec.sampleRate = 44100;
    waveSpec.bits = 8;
    test::writeFile(dir / "8bit.wav", test::makeWave(waveSpec));
    waveSpec.bits = 16;
    waveSpec.channels = 3;
    test::writeFile(dir / "3ch.wav", test::makeWave(waveSpec));
    waveSpec.channels = 1;
    // The header declares 100 data bytes, but the file holds only four 2-byte samples, so the data
    // length is wrong.
    waveSpec.declaredDataSize = 100;
    test::writeFile(dir / "short.wav", test::makeWave(waveSpec));
    fs::create_directory(dir / "folder.wav");
    fs::create_directory(dir / "taken.dat");
    // A copy of the good tone whose output name, taken.dat, is already a folder.
    test::writeFile(dir / "taken.wav", tone);

    struct Case {
        const char* name;
        std::function<void(ConversionRequest&)> arrange;
        ConversionEnd end;
        const char* message;
        WaveRefusal refusal = WaveRefusal::None;
    };
    const Case cases[] = {
        {"finished", [](ConversionRequest&) {}, ConversionEnd::Finished, "終了しました"},
        {"no counter", [this](ConversionRequest&) { clock.frequency = 0; }, ConversionEnd::NoCounter,
         "時間の計測ができません（高分解能パフォーマンスカウンタがサポートされていません）"},
        {"not a wav name", [this](ConversionRequest& r) { r.inputPath = (dir / "tone.mp3").string(); },
         ConversionEnd::NotWave, "ＷＡＶＥファイルを指定して下さい"},
        {"missing", [this](ConversionRequest& r) { r.inputPath = (dir / "missing.wav").string(); },
         ConversionEnd::Unreadable, "ファイルが見つかりません"},
        {"a folder", [this](ConversionRequest& r) { r.inputPath = (dir / "folder.wav").string(); },
         ConversionEnd::Unreadable, "ファイルをオープンできません"},
        {"junk", [this](ConversionRequest& r) { r.inputPath = (dir / "junk.wav").string(); },
         ConversionEnd::Unacceptable, "このファイルは扱えません", WaveRefusal::NotWave},
        {"three channels", [this](ConversionRequest& r) { r.inputPath = (dir / "3ch.wav").string(); },
         ConversionEnd::Unacceptable, "このファイルは扱えません", WaveRefusal::SampleFormat},
        {"data too short", [this](ConversionRequest& r) { r.inputPath = (dir / "short.wav").string(); },
         ConversionEnd::Unacceptable, "データ長が正しくありません", WaveRefusal::DataLength},
        {"22050 Hz", [this](ConversionRequest& r) { r.inputPath = (dir / "rate.wav").string(); },
         ConversionEnd::Unacceptable, "44100又は48000Ｈｚにして下さい", WaveRefusal::SampleRate},
        {"8-bit", [this](ConversionRequest& r) { r.inputPath = (dir / "8bit.wav").string(); },
         ConversionEnd::Unacceptable, "データが16Bitではありません", WaveRefusal::Depth},
        {"no memory", [this](ConversionRequest&) { converter.pool().refuseFrom(1); }, ConversionEnd::NoMemory,
         "メモリを確保できませんでした"},
        {"cancelled", [this](ConversionRequest&) { observer.cancelAtCheck = 10; }, ConversionEnd::Aborted,
         "中止しました"},
        {"output cannot be created", [this](ConversionRequest& r) { r.inputPath = (dir / "taken.wav").string(); },
         ConversionEnd::CannotCreate, "ファイルを作成できませんでした"},
        {"output is the input", [](ConversionRequest& r) { r.outputPath = r.inputPath; }, ConversionEnd::OutputIsInput,
         "出力先が入力ファイルと同じです"},
        {"output kept",
         [this](ConversionRequest& r) {
             r.outputPath = (dir / "junk.wav").string();
             r.keepExistingOutput = true;
         },
         ConversionEnd::OutputExists, "出力ファイルが既にあります"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a working clock, no memory refusal and a fresh observer. It works
        // on a copy of the request, so one case's changes do not carry into the next.
        clock.frequency = 1'000'000;
        converter.pool().refuseFrom(-1);
        observer = RecordingObserver{};
        ConversionRequest r = request;
        c.arrange(r);
        const ConversionOutcome outcome = converter.convert(r);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.refusal, c.refusal);
        // Every ending, refused or not, must free all blocks.
        EXPECT_EQ(converter.pool().count(), 0) << "every block released";
    }
}

// An output that is the input itself, under any name, is refused before anything is read
// or created; the input stays as it was.
TEST_F(ConversionTest, TheInputIsNeverItsOwnOutput)
{
    fs::create_symlink(dir / "tone.wav", dir / "symbolic.wav");
    fs::create_hard_link(dir / "tone.wav", dir / "hard.wav");
    // With allocation refused from the start, any run that read the input would end in NoMemory,
    // so getting OutputIsInput shows the check comes first.
    converter.pool().refuseFrom(0); // a file that were read would get the memory message
    for (const char* name : {"tone.wav", "symbolic.wav", "hard.wav"}) {
        SCOPED_TRACE(name);
        request.outputPath = (dir / name).string();
        // The path itself, a symbolic link and a hard link all reach the same file, so each must
        // be refused.
        EXPECT_EQ(converter.convert(request).end, ConversionEnd::OutputIsInput);
        // Bytes in memory that came from the file protect the file as well.
        ConversionRequest fromMemory = request;
        fromMemory.waveBytes = tone;
        EXPECT_EQ(converter.convert(fromMemory).end, ConversionEnd::OutputIsInput);
    }
    EXPECT_EQ(test::readFile(dir / "tone.wav"), tone);
    EXPECT_EQ(walker->units, 0);
}

// The output is created once the input is known to be good: a folder that is missing, a name
// that is too long or a taken name is reported before a single frame unit, with the system's
// reason; a temporary file made for it never outlives the job.
TEST_F(ConversionTest, AnOutputThatCannotBeCreatedIsFoundBeforeTheAnalysis)
{
    fs::create_directory(dir / "taken.dat");
    const struct {
        std::string output;
        const char* reason;
    } cases[] = {
        {(dir / "no-folder" / "tone.dat").string(), "No such file or directory"},
        {(dir / (std::string(300, 'n') + ".dat")).string(), "File name too long"},
        {(dir / "taken.dat").string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        request.outputPath = c.output;
        const ConversionOutcome outcome = converter.convert(request);
        EXPECT_EQ(outcome.end, ConversionEnd::CannotCreate);
        EXPECT_EQ(outcome.message, "ファイルを作成できませんでした");
        // systemReason carries the system's error text for the failed creation.
        EXPECT_EQ(outcome.systemReason, c.reason);
        EXPECT_EQ(outcome.outputPath, c.output);
    }
    EXPECT_EQ(walker->units, 0) << "the analysis never started";
    // Each refused run reports only its end, never the start of an analysis.
    EXPECT_EQ(observer.events, "EEE");

    request.outputPath = (dir / "out.dat").string();
    observer.cancelAtCheck = 3;
    // Cancelling at check 3 and a failed allocation inside a unit both happen after the output was
    // created, and neither may leave a file in the folder.
    EXPECT_EQ(converter.convert(request).end, ConversionEnd::Aborted);
    walker->atUnit = [](const UnitPosition&) { throw std::bad_alloc(); };
    EXPECT_EQ(converter.convert(request).end, ConversionEnd::NoMemory);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"taken.dat", "tone.wav"})) << "no temporary file left";
}

TEST_F(ConversionTest, MoreThanSixHundredSecondsInMemoryIsTooLong)
{
    // One sample more than 600 seconds at 44100 Hz.
    const std::vector<std::int16_t> silence(44100 * 600 + 1, 0);
    const std::vector<std::uint8_t> wave = encodeWave(silence, 1, 44100);
    request.waveBytes = wave;
    request.outputPath = (dir / "long.dat").string();
    const ConversionOutcome outcome = converter.convert(request);
    EXPECT_EQ(outcome.end, ConversionEnd::Unacceptable);
    EXPECT_EQ(outcome.message, "音声データが長すぎます");
    EXPECT_EQ(walker->units, 0);
    // The length is refused before any unit runs or any output is created.
    EXPECT_FALSE(fs::exists(dir / "long.dat"));
}

// With a decoder the input is still read once: what the plain conversion takes goes its way
// (the decoder never called), anything else is decoded from exactly the bytes read, and the
// road taken names the output.
TEST_F(ConversionTest, TheDecoderGetsTheBytesReadOnceOnlyForWhatThePlainRoadRefuses)
{
    const std::vector<std::uint8_t> low = encodeWave(test::sineSamples(2205, 22050, {{440.0, 8000.0}}), 1, 22050);
    test::writeFile(dir / "low.wav", low);
    test::writeFile(dir / "take.flac", low);
    test::writeFile(dir / "broken.ogg", {1, 2, 3});
    std::vector<std::vector<std::uint8_t>> given;
    // The decoder records every byte span it is given. Under 44 bytes it fails with its reason;
    // otherwise it returns 0.1 s of 44100 Hz audio.
    request.decoder = [&](std::span<const std::uint8_t> file) -> Result<std::vector<std::uint8_t>> {
        given.emplace_back(file.begin(), file.end());
        if (file.size() < 44)
            return Failure{"libsndfile cannot read it"};
        return encodeWave(test::sineSamples(4410, 44100, {{440.0, 8000.0}}), 1, 44100);
    };
    struct Case {
        const char* input;
        ConversionEnd end;
        const char* output; // empty: none written
        std::vector<std::uint8_t> decoded;
    };
    // tone.wav goes the plain way and never reaches the decoder. low.wav is refused for its 22050
    // Hz rate and take.flac for its name, so both go to the decoder with exactly the bytes on
    // disk. broken.ogg is given to the decoder, which fails on it.
    const Case cases[] = {
        {"tone.wav", ConversionEnd::Finished, "tone.dat", {}},
        {"low.wav", ConversionEnd::Finished, "low.dat", low},
        {"take.flac", ConversionEnd::Finished, "take.dat", low},
        {"broken.ogg", ConversionEnd::Undecodable, "", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        given.clear();
        request.inputPath = (dir / c.input).string();
        const ConversionOutcome outcome = converter.convert(request);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.inputPath, request.inputPath);
        EXPECT_EQ(given, c.decoded.empty() ? std::vector<std::vector<std::uint8_t>>{}
                                           : std::vector<std::vector<std::uint8_t>>{c.decoded});
        // The output name is checked only in cases that write one.
        if (*c.output != '\0') {
            EXPECT_EQ(outcome.outputPath, (dir / c.output).string());
        }
    }
    // The request still names broken.ogg from the last case, which lets the test check the
    // decoder's failure text.
    const ConversionOutcome broken = converter.convert(request);
    EXPECT_EQ(broken.message, "デコードできませんでした");
    EXPECT_EQ(broken.systemReason, "libsndfile cannot read it");
    EXPECT_FALSE(fs::exists(dir / "broken.dat"));
    EXPECT_EQ(converter.pool().count(), 0);
    // 0.1 s at 44100 Hz: six frames, one past the end, the terminator.
    EXPECT_EQ(test::readFile(dir / "take.dat").size(), 64u * 8);

    request.decoder = nullptr;
    request.inputPath = (dir / "take.flac").string();
    // With no decoder, a .flac name is refused as not a WAVE file.
    EXPECT_EQ(converter.convert(request).message, "ＷＡＶＥファイルを指定して下さい");
}

TEST_F(ConversionTest, ASecondConversionWhileOneRunsIsRefusedWithoutAMessage)
{
    ConversionOutcome inner;
    observer.onProgress = [&] {
        // At the fifth check the outer conversion is still in its analysis.
        if (observer.checks == 5)
            inner = converter.convert(request);
    };
    EXPECT_TRUE(converter.convert(request).finished());
    EXPECT_EQ(inner.end, ConversionEnd::AlreadyRunning);
    // The nested refusal carries no message text.
    EXPECT_EQ(inner.message, "");
}

} // namespace
} // namespace quillwave
