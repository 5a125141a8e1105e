#include "job/conversion.h"

#include <exception>
#include <sys/stat.h>
#include <system_error>

#include "analysis/frame_geometry.h"
#include "job/job_input.h"
#include "job/progress_clock.h"
#include "output/file_names.h"
#include "output/parameter_file.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace quillwave {
namespace {

std::string outputPathOf(const ConversionRequest& request, bool decoded)
{
    if (!request.outputPath.empty())
        return request.outputPath;
    return decoded ? decodedParameterFilePath(request.inputPath) : parameterFilePath(request.inputPath);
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

// The refusals that need nothing read, for the output the outcome names: it is the input
// itself, or it exists and is to be kept. True when the job ends here.
bool refusedBeforeWork(const ConversionRequest& request, ConversionOutcome& outcome)
{
    // Writing the output would destroy the input (or the file the bytes came from).
    struct stat existing {};
    if (platform::isOneOf(outcome.outputPath, {request.inputPath})) {
        outcome.end = ConversionEnd::OutputIsInput;
        outcome.message = messages::kOutputIsInput;
    } else if (request.keepExistingOutput && ::lstat(outcome.outputPath.c_str(), &existing) == 0) {
        outcome.end = ConversionEnd::OutputExists;
        outcome.message = messages::kOutputExists;
    } else {
        return false;
    }
    return true;
}

// Reads the input once and takes its road: a WAVE that the plain conversion accepts goes on
// as it is; with a decoder, anything else is decoded from the bytes already read. The road
// names the output, so a request with a decoder meets the refusals that need no work only
// now. Returns the input ready for the analysis, or nothing with `outcome` saying why not.
std::optional<LoadedInput> prepareInput(WorkPool& pool, const ConversionRequest& request, ConversionOutcome& outcome)
{
    const auto ended = [&outcome](ConversionEnd end, const CheckedInput& input) {
        outcome.end = end;
        outcome.message = input.message;
        outcome.refusal = input.refusal;
        return std::nullopt;
    };
    const InputSource source{request.inputPath, request.waveBytes};
    const auto [file, checked] = readInput(pool, source, static_cast<bool>(request.decoder));
    CheckedInput input = checked;
    if (input.fault == InputFault::Unreadable)
        return ended(ConversionEnd::Unreadable, input);
    const bool decode = request.decoder && goesToDecoder(source, input);
    if (!decode && !input.accepted())
        return ended(ConversionEnd::Unacceptable, input);
    outcome.outputPath = outputPathOf(request, decode);
    if (request.decoder && refusedBeforeWork(request, outcome))
        return std::nullopt;
    if (decode) {
        const Result<std::vector<std::uint8_t>> wave =
            request.decoder({file.block, static_cast<std::size_t>(file.fileLength)});
        if (!wave) {
            outcome.end = ConversionEnd::Undecodable;
            outcome.message = messages::kUndecodable;
            outcome.systemReason = wave.message();
            return std::nullopt;
        }
        input = checkInput(pool, {request.inputPath, *wave});
        if (!input.accepted())
            return ended(endOfInput(input.fault), input);
    }
    LoadedInput loaded = loadSignal(pool, input);
    if (!loaded.accepted())
        return ended(ConversionEnd::NoMemory, loaded);
    return loaded;
}

} // namespace

std::string namedOutputPath(const ConversionRequest& request)
{
    if (!request.outputPath.empty() || hasWaveName({request.inputPath, request.waveBytes}))
        return outputPathOf(request, false);
    return request.decoder ? outputPathOf(request, true) : std::string();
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
    outcome.inputPath = request.inputPath;
    outcome.outputPath = outputPathOf(request, false);
    const auto ended = [&outcome](ConversionEnd end, const std::string& message) {
        outcome.end = end;
        outcome.message = message;
        return outcome;
    };
    const ConversionSettings& settings = request.settings;

    ProgressClock progress(observer, clock_, settings.passCount);
    if (!progress.readFrequency())
        return ended(ConversionEnd::NoCounter, messages::kNoCounter);
    if (!request.decoder && !hasWaveName({request.inputPath, request.waveBytes}))
        return ended(ConversionEnd::NotWave, messages::kNotWave);
    // Before anything is read; with a decoder the output's name waits for the input's road.
    if (!request.decoder && refusedBeforeWork(request, outcome))
        return outcome;

    try {
        const JobScope scope(observer, pool_);
        const std::optional<LoadedInput> input = prepareInput(pool_, request, outcome);
        if (!input)
            return outcome;
        // The output is created now, before minutes of analysis, and removed again on every
        // way out but success.
        platform::ReplacementFile output(outcome.outputPath);
        if (!output.created()) {
            outcome.systemReason = std::generic_category().message(output.error());
            return ended(ConversionEnd::CannotCreate, writeMessage(platform::ReplaceStatus::CannotCreate));
        }
        SignalBuffer signal = input->signal;
        const FrameGeometry geometry =
            makeFrameGeometry(static_cast<std::int32_t>(input->format.sampleRate), settings.framesPerSecond,
                              settings.staggered, signal.sampleFrames);
        outcome.frameCount = geometry.frameCount;
        // A fresh store: zeroed by the system, it costs only the rows this job writes, where
        // clearing the last one's would touch all of them.
        store_ = std::make_unique<ComponentStore>();
        if (!records_)
            records_ = std::make_unique<OutputRecords>();
        AnalysisEngine& analysis = engine(request.engine, request.threads);
        analysis.prepareJob(geometry);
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

        const platform::ReplaceStatus written = writeParameterFile(
            *records_, output, geometry.frameCount, settings.framesPerSecond, request.keepExistingOutput);
        if (written == platform::ReplaceStatus::Written)
            return ended(ConversionEnd::Finished, messages::kFinished);
        if (written == platform::ReplaceStatus::Exists)
            return ended(ConversionEnd::OutputExists, writeMessage(written));
        outcome.systemReason = std::generic_category().message(output.error());
        return ended(ConversionEnd::WriteFailed, writeMessage(platform::ReplaceStatus::WriteFailed));
    } catch (const std::exception&) {
        // Memory, or the engine's worker threads, could not be had: the job still ends by
        // its one message with everything released.
        return ended(ConversionEnd::NoMemory, messages::kNoMemory);
    }
}

} // namespace quillwave
