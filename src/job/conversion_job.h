#pragma once
#include <memory>
#include <string>

#include "job/conversion.h"
#include "job/job_host.h"
#include "job/job_state.h"
#include "platform/clock.h"

namespace quillwave {

ConversionSettings readSettings(JobHost& host);

// Not part of the window: how the engine runs and where the output goes.
struct JobOptions {
    EngineKind engine = EngineKind::Fast;
    int threads = 0;        // 0 = every core
    std::string outputPath; // empty = the input path with ".dat"
};

// A conversion seen through the window: the progress window opens as the analysis begins,
// the shared state says busy and carries the estimate, an abort request cancels.
class DialogObserver final : public ConversionObserver {
public:
    DialogObserver(JobState& state, JobHost& host) : state_(state), host_(host) {}

    void analysisStarting() override;
    void levelPassStarting() override;
    bool cancelRequested() override;
    void progressed(const ConversionProgress& progress) override;
    void conversionEnding() override;

private:
    JobState& state_;
    JobHost& host_;
};

// The convert command of the window: takes the path and the options from the window, runs
// the conversion and reports its outcome in exactly one message (none when refused because
// one runs).
class ConversionJob {
public:
    ConversionJob(JobHost& host, JobState& state, const Clock& clock = systemClock());

    void run();

    JobOptions options;

    // How the last job that ran ended.
    const ConversionOutcome& lastOutcome() const { return lastOutcome_; }

    // Runs every later job on this engine instead of the one options name (tests).
    void useEngine(std::unique_ptr<AnalysisEngine> engine) { converter_.useEngine(std::move(engine)); }

    WorkPool& pool() { return converter_.pool(); }
    const ComponentStore& store() const { return converter_.store(); }
    const OutputRecords& records() const { return converter_.records(); }

private:
    JobHost& host_;
    JobState& state_;
    Converter converter_;
    ConversionOutcome lastOutcome_;
};

} // namespace quillwave
