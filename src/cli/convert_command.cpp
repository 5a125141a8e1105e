#include "cli/convert_command.h"

#include <iostream>

#include "analysis/fast/kernel_registry.h"
#include "cli/console_progress.h"
#include "cli/decode_hint.h"
#include "cli/exit_status.h"
#include "cli/option_checks.h"
#include "decode/decoded_input.h"
#include "platform/messages.h"
#include "score/preview_score.h"

namespace quillwave::cli {
namespace {

// One line per file, "INPUT: message", with the output and the system's reason where they
// tell more: a converted one on stdout (unless quiet), with its figures when they were asked
// for; anything else on stderr.
void report(const std::string& input, const ConversionOutcome& outcome, bool quiet, bool decoding,
            const std::string& figures)
{
    const std::string message = messages::inUserLanguage(outcome.message);
    switch (outcome.end) {
    case ConversionEnd::Finished:
        if (!quiet)
            std::cout << input << ": " << message << " -> " << outcome.outputPath << figures << std::endl;
        return;
    case ConversionEnd::OutputExists:
    case ConversionEnd::OutputIsInput:
        std::cerr << input << ": " << message << ": " << outcome.outputPath << std::endl;
        return;
    case ConversionEnd::CannotCreate:
    case ConversionEnd::WriteFailed:
        std::cerr << input << ": " << message << ": " << outcome.outputPath << ": " << outcome.systemReason
                  << std::endl;
        return;
    default: std::cerr << input << ": " << message << std::endl; break;
    }
    if (!decoding)
        hintDecode(input, outcome.refusal, "convert --decode converts it (any depth, rate and channel count)");
}

// " (STOI 0.873, LSD 7.4 dB)": the sine preview of the file just written, scored against the
// recording as the conversion read it.
std::string figuresOf(const ConversionOutcome& outcome, bool staggered, bool decode)
{
    const Result<score::ScoreInput> input = score::loadScoreInput(outcome.inputPath, outcome.outputPath, decode);
    if (!input)
        return " (" + messages::inUserLanguage(messages::kNoScore) + ": " + input.message() + ")";
    preview::RenderSettings settings;
    settings.staggered = staggered;
    const score::Score score = score::scorePreview(input->recording, input->parameters, settings);
    return " (" + score::figuresText(score) + ")";
}

} // namespace

ConvertCommand::ConvertCommand(CLI::App& app)
{
    command_ = app.add_subcommand("convert", "Convert WAVE files to parameter files (.dat)");
    command_->footer("Each INPUT.wav is written to INPUT.dat beside it (its last four characters become .dat).\n"
                     "Converted files are listed on standard output, failures on standard error.\n"
                     "Exit status: 0 all converted, 1 any failed, 2 usage error, 130 interrupted (Ctrl-C).\n"
                     "\n"
                     "Examples:\n"
                     "  quillwave-cli convert song.wav                  writes song.dat\n"
                     "  quillwave-cli convert -q -n recordings/*.wav    every file, only failures shown,\n"
                     "                                                  existing .dat files kept\n"
                     "  quillwave-cli convert --passes 1 -o fast.dat song.wav\n"
                     "  quillwave-cli convert --score song.wav          how close its preview comes\n"
                     "  quillwave-cli convert --decode song.mp3 take.flac   other formats, rates, depths");
    ConversionSettings& settings = common_.settings;
    command_->add_option("--passes", settings.passCount, "Analysis passes: 4 (the best) or 1 (faster)")
        ->check(oneOf({1, 4}))
        ->capture_default_str();
    command_->add_option("--fps", settings.framesPerSecond, "Frames per second")
        ->check(oneOf({15, 20, 30, 60}))
        ->capture_default_str();
    command_->add_flag("--stagger", settings.staggered, "Stagger the voices' frames by sixtieths");
    command_->add_option("--engine", engine_, "Analysis engine: fast, or reference (slow, the plain one)")
        ->check(CLI::IsMember({"fast", "reference"}))
        ->capture_default_str();
    command_->add_option("--threads", common_.threads, "Worker threads of the fast engine (0 = every core)")
        ->check(wholeNumber(0, 1024))
        ->capture_default_str();
    command_->add_option("-o,--output", common_.outputPath, "Output file (one input only)");
    command_->add_flag("-n,--no-clobber", common_.keepExistingOutput, "Keep an existing output file and say so");
    command_->add_flag("-q,--quiet", quiet_, "Show neither the converted files (unless --score) nor the progress line");
    command_->add_flag("--score", score_,
                       "Score each converted file's sine preview against its input (STOI, LSD; see score)");
    command_->add_flag("--decode", decode_,
                       "Also read what the plain conversion refuses: any file libsndfile reads (WAVE of any "
                       "depth, float, FLAC, Ogg, MP3, ...) at any rate and channel count");
    command_->add_option("INPUT", inputs_, "WAVE files (16-bit PCM, 44100 or 48000 Hz, mono or stereo)")->required();
}

void ConvertCommand::checkUsage() const
{
    if (*command_ && !common_.outputPath.empty() && inputs_.size() != 1)
        throw CLI::ValidationError("--output", "names the output of a single input only");
}

std::optional<int> ConvertCommand::run()
{
    if (!*command_)
        return std::nullopt;
    // Before any analysis: an unknown QUILLWAVE_SIMD, or a CPU that cannot run it.
    if (const SimdChoice simd = chooseSimdWidth(); simd.problem != SimdChoice::Problem::None) {
        std::cerr << "quillwave-cli: " << simd.message() << std::endl;
        return simd.problem == SimdChoice::Problem::UnknownName ? kUsageError : kFailure;
    }
    common_.engine = engine_ == "reference" ? EngineKind::Reference : EngineKind::Fast;
    if (decode_)
        common_.decoder = decode::decodeToWave;
    Converter converter;
    ConsoleProgress progress(quiet_);
    ConsoleProgress::catchInterrupt();

    bool allConverted = true;
    const int count = static_cast<int>(inputs_.size());
    for (int i = 0; i < count; ++i) {
        const std::string& input = inputs_[static_cast<std::size_t>(i)];
        progress.setInput(i + 1, count, input);
        ConversionRequest request = common_;
        request.inputPath = input;
        request.observer = &progress;
        const ConversionOutcome outcome = converter.convert(request);
        const std::string figures =
            score_ && outcome.finished() ? figuresOf(outcome, common_.settings.staggered, decode_) : "";
        report(input, outcome, quiet_ && figures.empty(), decode_, figures);
        allConverted = allConverted && (outcome.finished() || outcome.end == ConversionEnd::OutputExists);
        if (ConsoleProgress::interrupted())
            return kInterrupted;
    }
    return allConverted ? kSuccess : kFailure;
}

} // namespace quillwave::cli
