#include "job/conversion_job.h"

#include <cctype>

namespace quillwave {
namespace {

std::string trimRight(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// The two early refusals warn; every other outcome shows no icon.
MessageIcon iconOf(ConversionEnd end)
{
    return end == ConversionEnd::NoCounter || end == ConversionEnd::NotWave ? MessageIcon::Warning : MessageIcon::None;
}

} // namespace

void DialogObserver::analysisStarting()
{
    state_.progressWindow = host_.createProgressWindow();
    state_.abortRequested = false;
    state_.busy = true;
    state_.firstPhase = true;
}

void DialogObserver::levelPassStarting() { state_.firstPhase = false; }

bool DialogObserver::cancelRequested() { return state_.abortRequested; }

void DialogObserver::progressed(const ConversionProgress& progress)
{
    state_.remainingSeconds = progress.remainingSeconds;
    if (state_.progressWindow)
        host_.refreshProgressWindow();
    host_.pumpMessages();
}

void DialogObserver::conversionEnding()
{
    // After an abort whoever asked for it has closed the window already.
    if (state_.progressWindow) {
        state_.progressWindow = false;
        host_.destroyProgressWindow();
    }
}

ConversionJob::ConversionJob(JobHost& host, JobState& state, const Clock& clock)
    : host_(host), state_(state), converter_(clock)
{}

ConversionOutcome ConversionJob::run(ConversionRequest request)
{
    if (state_.busy)
        return {};
    DialogObserver observer(state_, host_);
    request.inputPath = trimRight(request.inputPath);
    request.observer = &observer;
    const ConversionOutcome outcome = converter_.convert(request);
    if (outcome.end == ConversionEnd::AlreadyRunning)
        return outcome;
    // The decoder's own reason tells what the one line cannot; it goes on a line of its own.
    const std::string reason = outcome.end == ConversionEnd::Undecodable ? "\n" + outcome.systemReason : "";
    host_.showMessage(outcome.message + reason, iconOf(outcome.end));
    state_.busy = false;
    return outcome;
}

} // namespace quillwave
