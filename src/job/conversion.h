#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "analysis/analysis_engine.h"
#include "analysis/component_store.h"
#include "analysis/frame_record.h"
#include "job/job_input.h"
#include "job/wave_input.h"
#include "platform/clock.h"
#include "platform/work_pool.h"

namespace quillwave {

// The options of one conversion, as the window's radio buttons give them.
struct ConversionSettings {
    int passCount = 4;
    bool staggered = false;
    int framesPerSecond = 60;
};

// Where a running conversion stands at a progress check.
struct ConversionProgress {
    double remainingSeconds = 0.0; // the estimate, rounded up; the level pass not included
    bool firstPhase = true;        // the analysis passes run; the level pass has not begun
    std::int64_t unitsDone = 0;    // frame units (one frame of one voice) of both stages
    std::int64_t unitsTotal = 0;
};

// What a conversion tells its caller while it runs, and how the caller stops it. Every call
// comes from the thread that runs the conversion.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;
    // The input is ready and the analysis passes begin.
    virtual void analysisStarting() {}
    // The passes are done and the level pass begins.
    virtual void levelPassStarting() {}
    // Asked first at every progress check (about ten times a second): true stops the job,
    // which then ends as aborted and writes nothing.
    virtual bool cancelRequested() { return false; }
    // A progress check that goes on.
    virtual void progressed(const ConversionProgress&) {}
    // The job's work is over, whichever way; its memory is released right after.
    virtual void conversionEnding() {}
};

struct ConversionRequest {
    std::string inputPath; // the WAVE file; with waveBytes only the name of those bytes
    // A WAVE file already in memory, converted instead of reading inputPath; the bytes must
    // stay alive until convert returns.
    std::optional<std::span<const std::uint8_t>> waveBytes;
    // With a decoder, what the plain conversion refuses for its name or content is decoded
    // first (the file is read once either way); a file it takes goes its way unchanged.
    // Without one, such a file is refused. The decoder lives beside this folder (decode/) and
    // neither includes the other, so the conversion knows it only as this function, which the
    // caller that has both at hand (the command line) passes in.
    InputDecoder decoder;
    ConversionSettings settings;
    // Empty: inputPath without its last four bytes, then ".dat"; for a decoded input, its
    // extension replaced by ".dat".
    std::string outputPath;
    bool keepExistingOutput = false; // an output file that exists already is kept, not replaced
    EngineKind engine = EngineKind::Fast;
    int threads = 0; // 0 = every core
    ConversionObserver* observer = nullptr;
};

// Every way a conversion ends.
enum class ConversionEnd {
    Finished,       // "終了しました", the file written
    AlreadyRunning, // another conversion of this converter runs: nothing happens, no message
    NoCounter,      // no high-resolution counter
    NotWave,        // the input path does not end in "wav"
    Unreadable,     // the file cannot be read: the reader's message
    Unacceptable,   // not an input the analysis takes: the parser's message
    NoMemory,
    Aborted,
    OutputIsInput, // the output names the input file itself: refused before any work
    OutputExists,  // the output exists and was to be kept
    CannotCreate,  // the output file cannot be created: found before the analysis
    WriteFailed,   // writing it failed after it was created
    Undecodable,   // the decoder could not read it: its reason in systemReason
};

struct ConversionOutcome {
    ConversionEnd end = ConversionEnd::AlreadyRunning;
    std::string message;                     // the text the user is shown; empty only for AlreadyRunning
    std::string inputPath;                   // the input as the conversion read it
    std::string outputPath;                  // the file written, or that would have been
    std::int32_t frameCount = 0;             // frame records of the output, terminator not counted
    WaveRefusal refusal = WaveRefusal::None; // for Unacceptable: which check refused it
    std::string systemReason; // for CannotCreate and WriteFailed: what the system said; Undecodable: the decoder

    bool finished() const { return end == ConversionEnd::Finished; }
};

// The output a request writes, as far as the names tell before anything is read: -o, else
// the rule for a name ending in "wav", else (with a decoder) the rule for a decoded input;
// empty when the name alone refuses the input. A batch finds the inputs that would share an
// output with it.
std::string namedOutputPath(const ConversionRequest& request);

// Converts WAVE input into parameter files, one job at a time. The large arrays and the
// engine live here and are reused from job to job.
class Converter {
public:
    explicit Converter(const Clock& clock = systemClock());
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    ConversionOutcome convert(const ConversionRequest& request);

    // Runs every later job on this engine instead of the one a request names (tests).
    void useEngine(std::unique_ptr<AnalysisEngine> engine);

    WorkPool& pool() { return pool_; }
    const ComponentStore& store() const { return *store_; }
    const OutputRecords& records() const { return *records_; }

private:
    ConversionOutcome run(const ConversionRequest& request, ConversionObserver& observer);
    AnalysisEngine& engine(EngineKind kind, int threads);

    const Clock& clock_;
    WorkPool pool_;
    std::unique_ptr<ComponentStore> store_;
    std::unique_ptr<OutputRecords> records_;
    std::unique_ptr<AnalysisEngine> engine_;
    EngineKind engineKind_ = EngineKind::Fast;
    int engineThreads_ = -1;
    bool enginePinned_ = false;
    bool running_ = false;
};

} // namespace quillwave
