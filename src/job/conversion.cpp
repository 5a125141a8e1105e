#include "job/conversion.h"

#include <cctype>
#include <exception>
#include <sys/stat.h>
#include <system_error>

#include "analysis/frame_geometry.h"
#include "job/job_input.h"
#include "job/progress_clock.h"
#include "output/parameter_file.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace quillwave {
namespace {

// Only the last three bytes count, in any case; the byte before them need not be a dot.
bool endsInWav(const std::string& path)
{
    std::string tail = path.size() > 3 ? path.substr(path.size() - 3) : path;
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "wav";
}

std::string outputPathOf(const ConversionRequest& request)
{
    return request.outputPath.empty() ? parameterFilePath(request.inputPath) : request.outputPath;
}

ConversionEnd endOfInput(InputFault fault)
{
    switch (fault) {
    case InputFault::Unreadable: return ConversionEnd::Unreadable;
    case InputFault::Unacceptable: return ConversionEnd::Unacceptable;
    case InputFault::NoMemory: return ConversionEnd::NoMemory;
    case InputFault::None: break;
    }
    return ConversionEnd::Finished;
}

// The one way out of a job that has begun: the observer hears that the work is over, then
// every block of the pool is released, whichever way the job ends (an exception too).
class JobScope {
public:
    JobScope(ConversionObserver& observer, WorkPool& pool) : observer_(observer), pool_(pool) {}
    ~JobScope()
    {
        observer_.conversionEnding();
        pool_.poolFreeAll();
    }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

private:
    ConversionObserver& observer_;
    WorkPool& pool_;
};

// Clears the converter's running mark on every way out.
class RunningMark {
public:
    explicit RunningMark(bool& running) : running_(running) { running_ = true; }
    ~RunningMark() { running_ = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    bool& running_;
};

} // namespace

std::optional<ConversionOutcome> refusalBeforeWork(const ConversionRequest& request)
{
    ConversionOutcome outcome;
    outcome.outputPath = outputPathOf(request);
    // Writing the output would destroy the input (or the file the bytes came from).
    struct stat existing {};
    if (platform::sameFile(request.inputPath, outcome.outputPath)) {
        outcome.end = ConversionEnd::OutputIsInput;
        outcome.message = messages::kOutputIsInput;
    } else if (request.keepExistingOutput && ::lstat(outcome.outputPath.c_str(), &existing) == 0) {
        outcome.end = ConversionEnd::OutputExists;
        outcome.message = messages::kOutputExists;
    } else {
        return std::nullopt;
    }
    return outcome;
}

PlainInput checkPlainInput(const std::string& path)
{
    if (!endsInWav(path))
        return PlainInput::Refused;
    WorkPool pool;
    const CheckedInput input = checkInput(pool, {path, std::nullopt});
    if (input.fault == InputFault::Unreadable)
        return PlainInput::Unreadable;
    return input.accepted() ? PlainInput::Accepted : PlainInput::Refused;
}

Converter::Converter(const Clock& clock) : clock_(clock) {}

Converter::~Converter() = default;

void Converter::useEngine(std::unique_ptr<AnalysisEngine> engine)
{
    engine_ = std::move(engine);
    enginePinned_ = true;
}

AnalysisEngine& Converter::engine(EngineKind kind, int threads)
{
    if (enginePinned_)
        return *engine_;
    if (!engine_ || engineKind_ != kind || engineThreads_ != threads) {
        engine_ = makeAnalysisEngine(kind, threads);
        engineKind_ = kind;
        engineThreads_ = threads;
    }
    return *engine_;
}

ConversionOutcome Converter::convert(const ConversionRequest& request)
{
    if (running_)
        return {};
    const RunningMark mark(running_);
    ConversionObserver silent;
    return run(request, request.observer != nullptr ? *request.observer : silent);
}

ConversionOutcome Converter::run(const ConversionRequest& request, ConversionObserver& observer)
{
    ConversionOutcome outcome;
    outcome.outputPath = outputPathOf(request);
    const auto ended = [&outcome](ConversionEnd end, const std::string& message) {
        outcome.end = end;
        outcome.message = message;
        return outcome;
    };
    const ConversionSettings& settings = request.settings;

    ProgressClock progress(observer, clock_, settings.passCount);
    if (!progress.readFrequency())
        return ended(ConversionEnd::NoCounter, messages::kNoCounter);
    if (!request.waveBytes && !endsInWav(request.inputPath))
        return ended(ConversionEnd::NotWave, messages::kNotWave);
    if (std::optional<ConversionOutcome> refused = refusalBeforeWork(request))
        return *refused;

    try {
        const JobScope scope(observer, pool_);
        const LoadedInput input = loadInput(pool_, {request.inputPath, request.waveBytes});
        if (!input.accepted()) {
            outcome.refusal = input.refusal;
            return ended(endOfInput(input.fault), input.message);
        }
        // The output is created now, before minutes of analysis, and removed again on every
        // way out but success.
        platform::ReplacementFile output(outcome.outputPath);
        if (!output.created()) {
            outcome.systemReason = std::generic_category().message(output.error());
            return ended(ConversionEnd::CannotCreate, messages::kCannotCreate);
        }
        SignalBuffer signal = input.signal;
        const FrameGeometry geometry =
            makeFrameGeometry(static_cast<std::int32_t>(input.format.sampleRate), settings.framesPerSecond,
                              settings.staggered, signal.sampleFrames);
        outcome.frameCount = geometry.frameCount;
        if (!store_)
            store_ = std::make_unique<ComponentStore>();
        if (!records_)
            records_ = std::make_unique<OutputRecords>();
        AnalysisEngine& analysis = engine(request.engine, request.threads);
        analysis.prepareJob(geometry);
        store_->reset();
        records_->clear();

        progress.restartStage();
        observer.analysisStarting();
        savePristine(signal.residual, signal.pristine, signal.sampleFrames);
        bool finished = analysis.runAnalysisPasses(geometry, settings.passCount, signal, *store_, progress);
        if (finished) {
            progress.restartStage();
            observer.levelPassStarting();
            finished = analysis.runLevelPass(geometry, *store_, *records_, progress);
        }
        if (!finished)
            return ended(ConversionEnd::Aborted, messages::kAborted);

        switch (writeParameterFile(*records_, output, geometry.frameCount, settings.framesPerSecond,
                                   request.keepExistingOutput)) {
        case platform::ReplaceStatus::Written: return ended(ConversionEnd::Finished, messages::kFinished);
        case platform::ReplaceStatus::Exists: return ended(ConversionEnd::OutputExists, messages::kOutputExists);
        case platform::ReplaceStatus::CannotCreate:
        case platform::ReplaceStatus::WriteFailed: break;
        }
        outcome.systemReason = std::generic_category().message(output.error());
        return ended(ConversionEnd::WriteFailed, messages::kWriteError);
    } catch (const std::exception&) {
        // Memory, or the engine's worker threads, could not be had: the job still ends by
        // its one message with everything released.
        return ended(ConversionEnd::NoMemory, messages::kNoMemory);
    }
}

} // namespace quillwave
