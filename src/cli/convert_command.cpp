#include "cli/convert_command.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "analysis/fast/kernel_registry.h"
#include "cli/console_progress.h"
#include "cli/decode_hint.h"
#include "cli/exit_status.h"
#include "cli/help_format.h"
#include "cli/option_checks.h"
#include "cli/process_guard.h"
#include "cli/standard_output.h"
#include "cli/texts.h"
#include "decode/decoded_input.h"
#include "platform/display_name.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "score/preview_score.h"

namespace quillwave::cli {
namespace {

// One line per file, "INPUT: message", with the output and the system's reason where they
// tell more: a converted one on stdout (unless quiet), with its figures when they were asked
// for; anything else on stderr.
void report(const std::string& inputPath, const ConversionOutcome& outcome, bool quiet, bool decoding,
            const std::string& figures)
{
    const std::string input = platform::displayName(inputPath);
    const std::string output = platform::displayName(outcome.outputPath);
    const std::string message = messages::inUserLanguage(outcome.message);
    switch (outcome.end) {
    case ConversionEnd::Finished:
        if (!quiet) {
            writeOut(input + ": " + message + " -> " + output + figures + "\n");
            flushOut(); // a line at a time, also into a pipe
        }
        return;
    case ConversionEnd::OutputExists:
    case ConversionEnd::OutputIsInput: std::cerr << input << ": " << message << ": " << output << std::endl; return;
    case ConversionEnd::Undecodable:
        std::cerr << input << ": " << message << ": " << outcome.systemReason << std::endl;
        return;
    case ConversionEnd::CannotCreate:
    case ConversionEnd::WriteFailed:
        std::cerr << input << ": " << message << ": " << output << ": " << outcome.systemReason << std::endl;
        return;
    default: std::cerr << input << ": " << message << std::endl; break;
    }
    // Refused for its name, its depth, rate or channels, or where its chunks lie; not for its
    // length, which decoding refuses too.
    const bool refused = outcome.end == ConversionEnd::NotWave ||
                         (outcome.end == ConversionEnd::Unacceptable && !refusedForLength(outcome.refusal, false));
    if (!decoding && refused)
        hintDecode(input, messages::kHintConvert);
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

// As a shell reads it back: a path with anything but plain characters in single quotes.
std::string shellWord(const std::string& path)
{
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalnum(u) || std::strchr("_-+./:@%,=", c) != nullptr;
    });
    if (plain)
        return path;
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// After Ctrl-C: the files of the batch that were not begun, in one line that can be pasted
// back into a command (nothing when there are none).
std::string notBegunLine(const std::vector<std::string>& rest)
{
    if (rest.empty())
        return {};
    std::string words;
    for (const std::string& path : rest)
        words += (words.empty() ? "" : " ") + shellWord(path);
    return "quillwave-cli: " + messages::filled(messages::inUserLanguage(messages::kNotBegun), {words}) + "\n";
}

// For every input, the earlier input of the batch whose output is the same file (through a
// symbolic or a hard link too), or nothing: found from the names, before any work.
std::vector<std::optional<std::string>> sharedOutputs(const std::vector<std::string>& inputs,
                                                      const ConversionRequest& common)
{
    namespace fs = std::filesystem;
    std::vector<std::string> outputs;
    std::vector<std::string> resolved;
    std::vector<std::optional<std::string>> earlier(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        ConversionRequest request = common;
        request.inputPath = inputs[i];
        outputs.push_back(namedOutputPath(request));
        std::error_code error;
        const fs::path real = fs::weakly_canonical(fs::absolute(outputs.back(), error), error);
        resolved.push_back(outputs.back().empty() || error ? outputs.back() : real.string());
        for (std::size_t j = 0; j < i && !outputs.back().empty() && !earlier[i]; ++j)
            if (resolved[j] == resolved[i] || platform::isOneOf(outputs[i], {outputs[j]}))
                earlier[i] = inputs[j];
    }
    return earlier;
}

} // namespace

ConvertCommand::ConvertCommand(CLI::App& app)
{
    command_ = app.add_subcommand("convert", "Convert recordings to parameter files (.dat)");
    command_->formatter(helpFormatter("quillwave-cli convert [options] INPUT.wav...\n"
                                      "quillwave-cli convert --decode [options] INPUT..."));
    command_->footer("Each INPUT.wav is written to INPUT.dat beside it (its last four characters become .dat).\n"
                     "Converted files are listed on standard output, failures on standard error.\n"
                     "Exit status: 0 all converted, 1 any failed, 2 usage error, 130 interrupted (Ctrl-C; 143 SIGTERM, "
                     "129 SIGHUP).\n"
                     "\n"
                     "Examples:\n"
                     "  quillwave-cli convert song.wav                  writes song.dat\n"
                     "  quillwave-cli convert -q -n recordings/*.wav    every file, only failures shown,\n"
                     "                                                  existing .dat files kept\n"
                     "  quillwave-cli convert --passes 1 -o fast.dat song.wav\n"
                     "  quillwave-cli convert --score song.wav          how close its preview comes\n"
                     "  quillwave-cli convert --decode song.mp3 take.flac   other formats, rates, depths");
    ConversionSettings& settings = common_.settings;
    command_->add_option("--passes", settings.passCount, "analysis passes: 4 (the best, the default) or 1 (faster)")
        ->option_text("N")
        ->check(oneOf({1, 4}));
    command_->add_option("--fps", settings.framesPerSecond, "frames per second: 15, 20, 30 or 60 (the default)")
        ->option_text("N")
        ->check(oneOf({15, 20, 30, 60}));
    command_->add_flag("--stagger", settings.staggered, "stagger the voices' frames by sixtieths");
    command_->add_option("--engine", engine_, "fast (the default), or reference (slow, the plain one)")
        ->option_text("NAME")
        ->check(CLI::IsMember({"fast", "reference"}));
    command_
        ->add_option("--threads", common_.threads,
                     "worker threads of the fast engine, at most the cores there are;\n0 (the default) is every core")
        ->option_text("N")
        ->check(wholeNumber(0, 1024));
    command_->add_option("-o,--output", common_.outputPath, "the output file (one input only)")->option_text("FILE");
    command_->add_flag("-n,--no-clobber", common_.keepExistingOutput, "keep an existing output file and say so");
    command_->add_flag("-q,--quiet", quiet_,
                       "show neither the converted files (unless --score) nor the\nprogress line");
    command_->add_flag("--score", score_,
                       "score each converted file's sine preview against its input\n(STOI, LSD; see score)");
    command_->add_flag("--decode", decode_,
                       std::string("also convert what the plain conversion refuses:\n") + kDecodedKinds +
                           "\n(FLAC, Ogg, MP3, WAVE of any kind)");
    command_->add_option("INPUT", inputs_, "the recordings: WAVE, 16-bit PCM, 44100 or 48000 Hz,\nmono or stereo")
        ->option_text("INPUT...")
        ->required();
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

    bool allConverted = true;
    const int count = static_cast<int>(inputs_.size());
    const std::vector<std::optional<std::string>> shared = sharedOutputs(inputs_, common_);
    for (int i = 0; i < count; ++i) {
        const std::string& input = inputs_[static_cast<std::size_t>(i)];
        // Even with -n: keeping the earlier one's result is not what converting this one meant.
        if (const std::optional<std::string>& earlier = shared[static_cast<std::size_t>(i)]) {
            ConversionRequest request = common_;
            request.inputPath = input;
            std::cerr << texts::sharedOutput(input, namedOutputPath(request), *earlier) << std::flush;
            allConverted = false;
            continue;
        }
        progress.setInput(i + 1, count, input);
        // A signal while the file is read or written ends the command at once: its line then
        // names the rest of the batch too.
        const std::vector<std::string> rest(inputs_.begin() + i + 1, inputs_.end());
        setSubject(input, notBegunLine(rest));
        ConversionRequest request = common_;
        request.inputPath = input;
        request.observer = &progress;
        const ConversionOutcome outcome = converter.convert(request);
        const std::string figures =
            score_ && outcome.finished() ? figuresOf(outcome, common_.settings.staggered, decode_) : "";
        report(input, outcome, quiet_ && figures.empty(), decode_, figures);
        allConverted = allConverted && (outcome.finished() || outcome.end == ConversionEnd::OutputExists);
        // A signal that came once the last file was written came after the work: that file's
        // line says how it ended, and so does the status.
        const bool lastWritten = outcome.finished() && i + 1 == count;
        if (stopSignal() != 0 && !lastWritten) {
            std::cerr << notBegunLine(rest) << std::flush;
            return stoppedStatus();
        }
    }
    return allConverted ? kSuccess : kFailure;
}

} // namespace quillwave::cli
