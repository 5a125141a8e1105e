/*
 * Drives Converter directly, with a fake clock and a stepping engine in place of the real
 * analysis. It checks the outcome, message and refusal of every way a conversion ends, the order
 * of observer events, the progress totals, the return of every memory block to the pool, and the
 * refusal of a nested conversion. RecordingObserver records the calls a conversion makes on it and
 * can cancel at a chosen progress check. Each test builds its request on a one-second 440 Hz tone
 * written to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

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
    // Resets lastDone so that the strictly rising units checked in progressed start again for each
    // analysis.
    void analysisStarting() override
    {
        events += "A";
        lastDone = 0;
    }
    void levelPassStarting() override { events += "L"; }
    // Checks are counted from 1, so the default cancelAtCheck of -1 never matches and the
    // conversion runs to its end.
    bool cancelRequested() override { return ++checks == cancelAtCheck; }
    void progressed(const ConversionProgress& p) override
    {
        EXPECT_GT(p.unitsDone, lastDone);
        lastDone = p.unitsDone;
        last = p;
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
    // After useEngine the converter holds the moved unique_ptr. walker keeps a plain pointer to
    // the same engine, so tests can read how many units it stepped.
    ConversionTest() : converter(clock)
    {
        auto engine = std::make_unique<SteppingEngine>();
        walker = engine.get();
        converter.useEngine(std::move(engine));
        clock.tickStep = 101; // a progress check after every frame unit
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
    // One second is 44100 samples: 60 frames of 735, plus one frame past the end. The file adds a
    // terminating record, giving 62 records of 64 bytes.
    EXPECT_EQ(outcome.frameCount, 61);
    EXPECT_EQ(test::readFile(dir / "tone.dat").size(), 64u * 62);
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

    // With waveBytes set, the .mp3 name that the NotWave case refuses for a file on disk is
    // accepted here, and the output must match the file converted from disk.
    request.inputPath = (dir / "no-such-file.mp3").string(); // only names the bytes
    request.waveBytes = tone;
    request.outputPath = (dir / "memory.dat").string();
    const ConversionOutcome outcome = converter.convert(request);
    EXPECT_EQ(outcome.message, "終了しました");
    EXPECT_EQ(test::readFile(dir / "memory.dat"), fromFile);
}

// Every way a conversion can end, with the text the user is shown, letter for letter.
TEST_F(ConversionTest, EveryEndWithItsMessage)
{
    test::writeFile(dir / "junk.wav", std::vector<std::uint8_t>(100, 7));
    test::WaveSpec spec;
    spec.samples = {1, 2, 3, 4};
    spec.sampleRate = 22050;
    test::writeFile(dir / "rate.wav", test::makeWave(spec));
    spec.sampleRate = 44100;
    spec.bits = 8;
    test::writeFile(dir / "8bit.wav", test::makeWave(spec));
    spec.bits = 16;
    spec.channels = 3;
    test::writeFile(dir / "3ch.wav", test::makeWave(spec));
    spec.channels = 1;
    spec.declaredDataSize = 100;
    // The header declares 100 bytes of data while only four 16-bit samples (8 bytes) follow, which
    // gives the data-length refusal.
    test::writeFile(dir / "short.wav", test::makeWave(spec));
    fs::create_directory(dir / "folder.wav");
    // A folder sits where the output file would go, so taken.wav, a valid tone, fails only when
    // its output is created.
    fs::create_directory(dir / "taken.dat");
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
    };
    // Every case starts from the same state: the counter frequency and the pool's refusal point
    // are reset, and a fresh observer is assigned in place. Because of that, request.observer,
    // copied into r, still points at it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.frequency = 1'000'000;
        converter.pool().refuseFrom(-1);
        observer = RecordingObserver{};
        ConversionRequest r = request;
        c.arrange(r);
        const ConversionOutcome outcome = converter.convert(r);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(converter.pool().count(), 0) << "every block released";
    }
}

TEST_F(ConversionTest, MoreThanSixHundredSecondsInMemoryIsTooLong)
{
    // This is one sample over 600 seconds at 44100 Hz. The engine must take no unit, so the length
    // is refused before analysis and no output file is made.
    const std::vector<std::int16_t> silence(44100 * 600 + 1, 0);
    const std::vector<std::uint8_t> wave = encodeWave(silence, 1, 44100);
    request.waveBytes = wave;
    request.outputPath = (dir / "long.dat").string();
    const ConversionOutcome outcome = converter.convert(request);
    EXPECT_EQ(outcome.end, ConversionEnd::Unacceptable);
    EXPECT_EQ(outcome.message, "音声データが長すぎます");
    EXPECT_EQ(walker->units, 0);
    EXPECT_FALSE(fs::exists(dir / "long.dat"));
}

TEST_F(ConversionTest, ASecondConversionWhileOneRunsIsRefusedWithoutAMessage)
{
    ConversionOutcome inner;
    // At the fifth progress check the observer starts a second conversion on the same converter
    // from inside the first. That call must end as AlreadyRunning with an empty message, and the
    // outer conversion must still finish.
    observer.onProgress = [&] {
        if (observer.checks == 5)
            inner = converter.convert(request);
    };
    EXPECT_TRUE(converter.convert(request).finished());
    EXPECT_EQ(inner.end, ConversionEnd::AlreadyRunning);
    EXPECT_EQ(inner.message, "");
}

} // namespace
} // namespace quillwave
