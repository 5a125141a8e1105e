/*
 * Adds the score subcommand to the CLI11 app and, when it is chosen, measures a parameter file's
 * preview against the recording it came from. run loads the recording and the parameters together
 * and builds the preview either through an emulated chip or with the oscillators render uses. It
 * prints the STOI and LSD figures to standard output through writeOut and can also write each
 * frame's LSD as CSV.
 */
#include "cli/score_command.h"

#include <iostream>

#include "cli/decode_hint.h"
#include "cli/exit_status.h"
#include "cli/help_format.h"
#include "cli/output_file.h"
#include "decode/preview_at_rate.h"
#include "cli/process_guard.h"
#include "cli/standard_output.h"
#include "platform/messages.h"
#include "preview/voice_tracking.h"
#include "score/preview_score.h"

namespace quillwave::cli {
namespace {

std::string withReason(const std::string& text, const score::Figure& figure)
{
    // A figure without a value keeps its text and adds, in parentheses, the reason it is missing,
    // in the user's language.
    return figure.value ? text : text + " (" + messages::inUserLanguage(figure.unavailable) + ")";
}

} // namespace

ScoreCommand::ScoreCommand(CLI::App& app)
{
    command_ = app.add_subcommand("score", "Measure how close a parameter file's preview comes to its recording");
    command_->formatter(helpFormatter("quillwave-cli score INPUT.wav FILE.dat [--wave sine|square] [--stagger] "
                                      "[--track] [--frames OUT.csv]\n"
                                      "quillwave-cli score INPUT.wav FILE.dat --chip CHIP [chip options] [-q]\n"
                                      "quillwave-cli score --decode INPUT FILE.dat [options]"));
    command_->footer("Prints two figures, each on a line of its own:\n"
                     "  STOI  short-time objective intelligibility of the preview, 0 to 1 (higher is better)\n"
                     "  LSD   log-spectral distance over one-third-octave bands, in dB (lower is better)\n"
                     "The README gives their definitions and parameters.\n"
                     "\n"
                     "Examples:\n"
                     "  quillwave-cli score song.wav song.dat\n"
                     "  quillwave-cli score --wave square --frames lsd.csv song.wav song.dat\n"
                     "  quillwave-cli score --chip ym2612 --track song.wav song.dat\n"
                     "  quillwave-cli score --decode take.flac take.dat");
    command_->add_option("input", wavePath_, "the recording that was converted")->option_text("INPUT")->required();
    command_->add_option("file", datPath_, "the parameter file converted from it")->option_text("FILE.dat")->required();
    command_->add_flag("--decode", decode_, "read the recording as convert --decode does");
    command_->add_option("--wave", wave_, "the preview's waveform, as render plays it: sine (the\ndefault) or square")
        ->option_text("NAME")
        ->check(CLI::IsMember({"sine", "square"}));
    command_->add_flag("--stagger", stagger_, "the file was converted with --stagger");
    command_->add_option("--frames", framesPath_, "also write each frame's LSD as CSV (start in seconds, dB)")
        ->option_text("FILE");
    command_->add_flag("-q,--quiet", quiet_, "no progress line while a chip plays");
    chip_.addTo(*command_, "score the file played through an emulated chip, ym2612 or\n"
                           "sn76489x2, as render --chip plays it");
}

void ScoreCommand::checkUsage() const
{
    if (!*command_)
        return;
    chip_.checkUsage(*command_);
    // --wave is tested by count, so even an explicit default is refused together with --chip.
    if (!chip_.chip.empty() && command_->count("--wave") > 0)
        throw CLI::ValidationError("--wave", "the chip makes its own waveform; leave --wave out with --chip");
}

std::optional<int> ScoreCommand::run() const
{
    if (!*command_)
        return std::nullopt;
    setSubject(datPath_);
    // The CSV path is checked against both inputs before the loading and scoring, so a clash ends
    // the command at once.
    if (!framesPath_.empty() && outputIsAnInput(framesPath_, {wavePath_, datPath_}))
        return kFailure;
    WaveRefusal refusal = WaveRefusal::None;
    const Result<score::ScoreInput> input = score::loadScoreInput(wavePath_, datPath_, decode_, &refusal);
    if (!input) {
        std::cerr << input.message() << std::endl;
        // The --decode hint is given only when loadScoreInput reported a refusal and --decode was
        // not already in use.
        if (!decode_ && refusal != WaveRefusal::None)
            hintDecode(wavePath_, messages::kHintScore);
        return kFailure;
    }
    const Recording& recording = input->recording;
    score::Score score;
    // A chosen chip decides the branch; without one the oscillator preview follows --wave,
    // --stagger and --track.
    if (!chip_.chip.empty()) {
        chips::ChipRender render;
        // Any status other than kSuccess from playChip ends the command with that status.
        if (const int status = playChip(input->parameters, chip_.settings(stagger_), wavePath_, quiet_, render);
            status != kSuccess)
            return status;
        // scoreAgainst takes one sample rate for both signals, so the chip's audio goes through
        // previewAtRate with the recording's rate first.
        const preview::PreviewAudio audio =
            decode::previewAtRate(std::move(render.audio), input->parameters, recording.sampleRate);
        score = score::scoreAgainst(recording.samples, audio.samples, recording.sampleRate);
    } else {
        preview::RenderSettings settings;
        settings.waveform = wave_ == "square" ? preview::Waveform::Square : preview::Waveform::Sine;
        settings.staggered = stagger_;
        // settings.sampleRate is left at its default here, since scorePreview is given the whole
        // recording.
        score = score::scorePreview(
            recording, chip_.track ? preview::trackVoices(input->parameters) : input->parameters, settings);
    }
    // The figures reach standard output before the CSV is written, so they are printed even when
    // writing the CSV then fails.
    writeOut(withReason(score::stoiText(score.stoi), score.stoi) + "\n" +
             withReason(score::lsdText(score.lsd.mean), score.lsd.mean) + "\n");
    if (!framesPath_.empty()) {
        const std::string csv = score::lsdFramesCsv(score.lsd);
        // Quiet: standard output holds the figures alone.
        const OutputFlags flags{false, true};
        if (writeOutputFile(datPath_, framesPath_, csv.data(), csv.size(), flags, {wavePath_, datPath_}) != kSuccess)
            return kFailure;
    }
    return kSuccess;
}

} // namespace quillwave::cli
