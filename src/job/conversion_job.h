#pragma once
#include <memory>

#include "job/conversion.h"
#include "job/job_host.h"
#include "job/job_state.h"
#include "platform/clock.h"

namespace quillwave {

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

// The window's convert command: takes the request the main dialog builds from its widgets
// when the button is pressed (the path as typed, the options as the radio buttons stand),
// runs the conversion and reports its outcome in exactly one message box, which it also
// returns. The design is deliberate and kept exactly: the job runs on the UI thread, inside
// the button's handler, from its first step to its message box; there is no worker thread and
// no lock. The window is served only by the conversion's progress checks, which pump its
// events about ten times a second; Cancel, the exit button and a close request take effect
// there, as an abort request seen at the next check, and a quit request is held until the job
// has ended. The window and the job share only the JobState: `busy` (set as the analysis
// begins, cleared when the message box is closed; a convert pressed meanwhile is refused
// without a word), the abort request, whether the progress window is open, and the estimate.
class ConversionJob {
public:
    ConversionJob(JobHost& host, JobState& state, const Clock& clock = systemClock());

    // The path's white space at its right end is dropped (the outcome names the input as
    // read). While a job runs, nothing happens: the outcome is AlreadyRunning, with no message.
    ConversionOutcome run(ConversionRequest request);

    // Runs every later job on this engine instead of the one a request names (tests).
    void useEngine(std::unique_ptr<AnalysisEngine> engine) { converter_.useEngine(std::move(engine)); }

    WorkPool& pool() { return converter_.pool(); }
    const ComponentStore& store() const { return converter_.store(); }
    const OutputRecords& records() const { return converter_.records(); }

private:
    JobHost& host_;
    JobState& state_;
    Converter converter_;
};

} // namespace quillwave
