/*
 * Tests ConversionJob, which wraps a conversion with its user-facing side. It keeps a busy flag in
 * the shared JobState, opens a progress window and message boxes through FakeHost, and reads time
 * from FakeClock. The fixture writes a one-second 440 Hz tone at 44100 Hz into a temporary folder.
 * It also swaps in a SteppingEngine, which counts frame units instead of analysing. atCheck hooks
 * the host's pump so a test can act at the nth progress check, for example to abort or to run
 * again; expectOneMessage checks each ending and also requires the flag, the window and the work
 * memory to be released.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "job/conversion_job.h"
#include "support/stepping_engine.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;
using test::FakeClock;
using test::FakeHost;
using test::SteppingEngine;
using test::TempDir;

class ConversionJobTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so state and clock exist before host and job take
    // them by reference.
    ConversionJobTest() : host(state), job(host, state, clock)
    {
        auto engine = std::make_unique<SteppingEngine>();
        // The raw pointer stays usable after the move while the job keeps this engine.
        walker = engine.get();
        job.useEngine(std::move(engine));
        request.inputPath = (dir / "tone.wav").string();
        // One second at 44100 Hz gives (44100 + 1469) / 735 = 61 frames at 60 per second.
        writeTone(dir / "tone.wav", 44100);
    }

    static void writeTone(const fs::path& path, std::uint32_t rate)
    {
        test::WaveSpec waveSpec;
        waveSpec.sampleRate = rate;
        waveSpec.samples = test::sineSamples(static_cast<int>(rate), rate, {{440.0, 8000.0}});
        test::writeFile(path, test::makeWave(waveSpec));
    }

    // Every frame unit ends with a progress check; the pump runs `action` at check `n`.
    void atCheck(int n, std::function<void(FakeHost&)> action)
    {
        // A step of 101 ticks makes time pass at every frame unit's check, so the host is pumped
        // after each unit.
        clock.tickStep = 101;
        // count is captured by value into a mutable lambda. It persists across calls to this
        // lambda and restarts whenever atCheck installs a new one.
        host.onPump = [n, action, count = 0](FakeHost& h) mutable {
            if (++count == n)
                action(h);
        };
    }

    void expectOneMessage(const char* text, MessageIcon icon = MessageIcon::None)
    {
        // Exactly one message per run, whatever the ending.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, text);
        EXPECT_EQ(host.messages[0].icon, icon);
        EXPECT_FALSE(state.busy);
        EXPECT_FALSE(state.progressWindow);
        EXPECT_EQ(job.pool().count(), 0) << "work memory released";
    }

    TempDir dir;
    JobState state;
    FakeClock clock;
    FakeHost host;
    ConversionJob job;
    ConversionRequest request;
    SteppingEngine* walker = nullptr;
};

TEST_F(ConversionJobTest, ConvertsAndWritesOneRecordPerFramePlusTerminator)
{
    const ConversionOutcome outcome = job.run(request);
    expectOneMessage("終了しました");
    EXPECT_TRUE(outcome.finished());
    EXPECT_EQ(outcome.inputPath, (dir / "tone.wav").string());
    EXPECT_EQ(outcome.outputPath, (dir / "tone.dat").string());
    EXPECT_EQ(host.created, 1);
    EXPECT_EQ(host.destroyed, 1);
    // Four analysis passes over six voices for each of 61 frames, then one level unit per voice
    // and frame.
    EXPECT_EQ(walker->analysisUnits, 4 * 6 * 61);
    EXPECT_EQ(walker->levelUnits, 6 * 61);
    const auto bytes = test::readFile(dir / "tone.dat");
    // 61 frames plus the terminator make 62 records of 64 bytes: 62 × 64 = 3968.
    ASSERT_EQ(bytes.size(), 3968u);
    std::int32_t last[16];
    // The terminator is record 61, read as 16 words; its last word holds the frame rate.
    std::memcpy(last, bytes.data() + 61 * 64, 64);
    EXPECT_EQ(last[15], 60);
}

TEST_F(ConversionJobTest, TheRequestsOptionsMakeTheFile)
{
    request.settings.passCount = 1;
    request.settings.framesPerSecond = 30;
    job.run(request);
    expectOneMessage("終了しました");
    // One pass at 30 per second: (44100 + 2939) / 1470 = 31 frames of six units each.
    EXPECT_EQ(walker->analysisUnits, 6 * 31);
    const auto bytes = test::readFile(dir / "tone.dat");
    ASSERT_EQ(bytes.size(), 64u * 32);
    // Byte 60 begins word 15 of the terminator, where the rate of 30 is stored.
    EXPECT_EQ(bytes[31 * 64 + 60], 30);
}

TEST_F(ConversionJobTest, PathRuleTrimsAndTestsOnlyTheLastThreeBytes)
{
    fs::rename(dir / "tone.wav", dir / "TONE.WAV");
    // Trailing blanks are trimmed once, and the outcome reports the trimmed path.
    request.inputPath = (dir / "TONE.WAV").string() + "  \t";
    const ConversionOutcome outcome = job.run(request);
    expectOneMessage("終了しました");
    // The extension test ignores case, and the output keeps the case of the base name.
    EXPECT_TRUE(fs::exists(dir / "TONE.dat"));
    EXPECT_EQ(outcome.inputPath, (dir / "TONE.WAV").string()) << "the input as read, trimmed once";

    host.messages.clear();
    fs::rename(dir / "TONE.WAV", dir / "tonewav");
    // "tonewav" ends in "wav" with no dot, so it still passes; four bytes are cut as though ".wav"
    // were there, leaving "ton" and so "ton.dat".
    request.inputPath = (dir / "tonewav").string();
    job.run(request);
    expectOneMessage("終了しました");
    EXPECT_TRUE(fs::exists(dir / "ton.dat"));
}

TEST_F(ConversionJobTest, EarlyRefusalsWarnAndTouchNothing)
{
    // Each of these is refused on its name alone, with a warning icon and no progress window.
    const std::pair<std::string, const char*> cases[] = {
        {"", "ＷＡＶＥファイルを指定して下さい"},
        {(dir / "tone.wa").string(), "ＷＡＶＥファイルを指定して下さい"},
        {"  ", "ＷＡＶＥファイルを指定して下さい"}};
    for (const auto& [path, text] : cases) {
        host.messages.clear();
        request.inputPath = path;
        job.run(request);
        expectOneMessage(text, MessageIcon::Warning);
        EXPECT_EQ(host.created, 0);
    }

    host.messages.clear();
    request.inputPath = (dir / "tone.wav").string();
    // A counter frequency of zero is refused with its own warning, before any output is made.
    clock.frequency = 0;
    job.run(request);
    expectOneMessage("時間の計測ができません（高分解能パフォーマンスカウンタがサポートされていません）",
                     MessageIcon::Warning);
    EXPECT_FALSE(fs::exists(dir / "tone.dat"));
}

TEST_F(ConversionJobTest, BusyRefusesSilently)
{
    // The busy flag belongs to another job here, so the refusal must leave it set and show
    // nothing.
    state.busy = true;
    EXPECT_EQ(job.run(request).end, ConversionEnd::AlreadyRunning);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(state.busy);
    EXPECT_EQ(host.created, 0);
}

TEST_F(ConversionJobTest, ConvertPressedDuringAJobChangesNothing)
{
    // The nested run at check 3 must be refused while the outer run completes normally.
    atCheck(3, [this](FakeHost&) { EXPECT_EQ(job.run(request).end, ConversionEnd::AlreadyRunning); });
    job.run(request);
    expectOneMessage("終了しました");
}

TEST_F(ConversionJobTest, InputFailuresReleaseMemoryAndShowNoIcon)
{
    // 100 bytes of 7 are not a WAVE file; the 22050 Hz file is well formed but has a refused rate.
    test::writeFile(dir / "junk.wav", std::vector<std::uint8_t>(100, 7));
    test::WaveSpec rate22;
    rate22.sampleRate = 22050;
    rate22.samples = {1, 2, 3};
    test::writeFile(dir / "rate.wav", test::makeWave(rate22));
    const std::pair<std::string, const char*> cases[] = {
        {"missing.wav", "ファイルが見つかりません"},
        {"nofolder/a.wav", "ファイルをオープンできません"},
        {"junk.wav", "このファイルは扱えません"},
        {"rate.wav", "44100又は48000Ｈｚにして下さい"},
    };
    for (const auto& [name, text] : cases) {
        host.messages.clear();
        request.inputPath = (dir / name).string();
        job.run(request);
        // Input failures use the default icon, not the warning one.
        expectOneMessage(text);
        EXPECT_EQ(host.created, 0) << name;
    }
}

TEST_F(ConversionJobTest, NoMemoryForTheSignal)
{
    for (int refused : {1, 2}) {
        host.messages.clear();
        // Refusing allocation from the first block or from the second both end in the memory
        // message.
        job.pool().refuseFrom(refused);
        job.run(request);
        expectOneMessage("メモリを確保できませんでした");
        EXPECT_EQ(host.created, 0);
    }
    // −1 lifts the refusal, and the next run must finish, showing that nothing was left held.
    job.pool().refuseFrom(-1);
    host.messages.clear();
    job.run(request);
    expectOneMessage("終了しました");
}

// Found once the input is known to be good, before the analysis: no progress window, no
// frame unit analysed, and nothing left behind.
TEST_F(ConversionJobTest, OutputThatCannotBeCreatedFailsBeforeTheAnalysis)
{
    // A folder with the output's name makes creation fail, and it must be left in place.
    fs::create_directory(dir / "tone.dat");
    job.run(request);
    expectOneMessage("ファイルを作成できませんでした");
    EXPECT_EQ(host.created, 0);
    EXPECT_EQ(walker->units, 0);
    EXPECT_TRUE(fs::is_directory(dir / "tone.dat"));

    host.messages.clear();
    request.outputPath = (dir / "no-folder" / "tone.dat").string();
    job.run(request);
    expectOneMessage("ファイルを作成できませんでした");
    EXPECT_EQ(walker->units, 0);
    // Only tone.wav and the tone.dat folder remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "tone.wav, tone.dat";
}

TEST_F(ConversionJobTest, AbortInEitherPhaseWritesNothingAndTheNextJobRuns)
{
    const std::vector<std::uint8_t> previous = {'o', 'l', 'd'};
    test::writeFile(dir / "tone.dat", previous);
    // There are 4 × 6 × 61 = 1464 analysis checks, so checks 1 to 1463 abort during the analysis,
    // and 1465 and 1664 abort during the level pass.
    const int analysisChecks = 4 * 6 * 61;
    for (int check : {1, 100, analysisChecks - 1, analysisChecks + 1, analysisChecks + 200}) {
        SCOPED_TRACE(check);
        host.messages.clear();
        atCheck(check, [this](FakeHost& h) { requestAbort(state, h); });
        job.run(request);
        expectOneMessage("中止しました");
        // An abort keeps the bytes of the earlier output file as they were.
        EXPECT_EQ(test::readFile(dir / "tone.dat"), previous);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
            << "no temporary file left beside the output";
        // The abort is seen at the next check: exactly one more unit ran.
        EXPECT_EQ(walker->units, check + 1);
        // Reset so that the next case counts from zero.
        walker->units = 0;
    }
    host.messages.clear();
    host.onPump = nullptr;
    job.run(request);
    expectOneMessage("終了しました");
    EXPECT_EQ(test::readFile(dir / "tone.dat").size(), 3968u);
}

TEST_F(ConversionJobTest, RunsWithoutAProgressWindow)
{
    // With no progress window to create, the job still runs and pumps but never refreshes.
    host.progressCreatable = false;
    atCheck(1, [](FakeHost&) {});
    job.run(request);
    expectOneMessage("終了しました");
    EXPECT_EQ(host.refreshed, 0);
    EXPECT_GT(host.pumps, 0);
}

TEST_F(ConversionJobTest, EmptyDataGivesOneFrame)
{
    test::WaveSpec empty;
    test::writeFile(dir / "empty.wav", test::makeWave(empty));
    request.inputPath = (dir / "empty.wav").string();
    job.run(request);
    expectOneMessage("終了しました");
    // Zero samples still make (0 + 1469) / 735 = 1 frame; with the terminator that is 2 × 64 = 128
    // bytes.
    EXPECT_EQ(test::readFile(dir / "empty.dat").size(), 128u);
}

// An engine whose worker threads cannot be started.
class FailingEngine final : public AnalysisEngine {
public:
    void prepareJob(const FrameGeometry&) override {}
    bool runAnalysisPasses(const FrameGeometry&, int, SignalBuffer&, ComponentStore&, UnitProgress&) override
    {
        // The exception leaves runAnalysisPasses in the middle of a job; the job must still end
        // with the memory message and destroy its window.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    bool runLevelPass(const FrameGeometry&, const ComponentStore&, OutputRecords&, UnitProgress&) override
    {
        return true;
    }
};

TEST_F(ConversionJobTest, AnEngineFailureStillEndsWithOneMessageAndNothingHeld)
{
    job.useEngine(std::make_unique<FailingEngine>());
    job.run(request);
    expectOneMessage("メモリを確保できませんでした");
    EXPECT_EQ(host.destroyed, 1);
    EXPECT_FALSE(fs::exists(dir / "tone.dat"));
}

} // namespace
} // namespace quillwave
