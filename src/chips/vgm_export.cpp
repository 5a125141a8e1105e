/*
 * Turns a parameter file into VGM bytes and a report of how far the chip strays from it. eventsOf
 * orders every voice-frame by the sample at which it starts. exportVgm walks those events,
 * advancing a VgmWriter to each time, letting the chip play the target built by targetOf, and
 * tallying the outcome per voice with count. Writes made during an event are charged to that
 * event's frame, not to the stretch of time it falls in. tagFor and vgmPath supply the GD3 tag and
 * the output name.
 */
#include "chips/vgm_export.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "platform/version.h"
#include "output/file_names.h"
#include "preview/voice_tracking.h"

namespace quillwave::chips {
namespace {

// When a voice's frame begins, in VGM samples.
struct VoiceEvent {
    std::int64_t time;
    std::int32_t frame;
    int voice;
};

// Each frame gives one event per voice, at the frame index times geometry.frameLength plus the
// voice's stagger offset, clamped so none falls before sample 0. The stable sort keeps
// frame-then-voice order among equal times, so an unstaggered file plays voices 0 upward within
// each frame.
std::vector<VoiceEvent> eventsOf(const ParameterFile& file, bool staggered)
{
    const FrameGeometry geometry = makeFrameGeometry(kVgmSampleRate, file.framesPerSecond, staggered, 0);
    std::vector<VoiceEvent> events;
    events.reserve(static_cast<std::size_t>(file.frameCount()) * kVoiceCount);
    for (std::int32_t f = 0; f < file.frameCount(); ++f)
        for (int v = 0; v < kVoiceCount; ++v)
            events.push_back({std::max<std::int64_t>(0, static_cast<std::int64_t>(f) * geometry.frameLength +
                                                            staggerOffset(geometry, v)),
                              f, v});
    std::stable_sort(events.begin(), events.end(),
                     [](const VoiceEvent& a, const VoiceEvent& b) { return a.time < b.time; });
    return events;
}

// A level or frequency of zero or below gives a silent target. The frequency is divided by ten, so
// 4400 gives 440 Hz. Decibels are relative to the file's loudest level: that level gives 0 dB and
// half of it about -6.02 dB.
VoiceTarget targetOf(const ParameterFile& file, std::int32_t frame, int voice, std::int32_t loudest)
{
    VoiceTarget target;
    const std::int32_t level = file.level(frame, voice);
    const std::int32_t frequencyE1 = file.frequencyE1(frame, voice);
    target.sounds = level > 0 && frequencyE1 > 0;
    if (target.sounds) {
        target.hz = frequencyE1 / 10.0;
        target.decibels = 20.0 * std::log10(static_cast<double>(level) / loudest);
    }
    return target;
}

// An adjusted voice-frame is counted only under its adjustment and returns early, so it never
// enters the cent and decibel figures. Otherwise only frames sounding on both sides are measured:
// 441 Hz played against 440 Hz adds about 3.93 cents.
void count(Deviation& d, const VoiceTarget& target, const VoicePlayed& played)
{
    switch (played.adjustment) {
    case Adjustment::RaisedOctaves: ++d.raisedOctaves; return;
    case Adjustment::PitchMuted: ++d.pitchMuted; return;
    case Adjustment::BelowFloor: ++d.belowFloor; return;
    case Adjustment::None: break;
    }
    if (!target.sounds || !played.sounds)
        return;
    const double cents = std::abs(1200.0 * std::log2(played.hz / target.hz));
    const double decibels = std::abs(played.decibels - target.decibels);
    ++d.frames;
    d.centsSum += cents;
    d.centsMax = std::max(d.centsMax, cents);
    d.decibelsSum += decibels;
    d.decibelsMax = std::max(d.decibelsMax, decibels);
}

// The local date as "yyyy/mm/dd"; the 16-byte buffer holds its ten characters and the terminator.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

} // namespace

// Counts and sums add up, and the two maxima keep the larger side.
void Deviation::add(const Deviation& other)
{
    frames += other.frames;
    centsSum += other.centsSum;
    centsMax = std::max(centsMax, other.centsMax);
    decibelsSum += other.decibelsSum;
    decibelsMax = std::max(decibelsMax, other.decibelsMax);
    raisedOctaves += other.raisedOctaves;
    pitchMuted += other.pitchMuted;
    belowFloor += other.belowFloor;
}

VgmExport exportVgm(const ParameterFile& source, const ChipSettings& settings, const Gd3Tag& tag)
{
    // Tracking reorders a copy, so the muted flags and the report refer to voices after the
    // reordering.
    const ParameterFile file = settings.track ? preview::trackVoices(source) : source;
    const ChipModel& model = *settings.model;
    ChipOptions options = settings.options;
    // A clock of zero means the model's default.
    if (options.clock == 0)
        options.clock = model.defaultClock;
    const std::unique_ptr<Chip> chip = model.make(options);
    const std::int32_t loudest = file.loudestLevel();
    // This is integer division: at 60 frames per second a frame is 735 samples.
    const std::int64_t frameLength = kVgmSampleRate / file.framesPerSecond;

    VgmExport out;
    out.samples = file.frameCount() * frameLength;
    VgmWriter vgm;
    chip->describe(vgm);
    chip->start(vgm);
    out.report.startWrites = static_cast<int>(vgm.writes());

    // A frame's writes are those that play it on the six voices. (Counted by frame-long
    // stretches of time instead, a staggered file's first stretch would also hold the second
    // frame of the voices that stagger early, and pass the chip's bound.)
    std::vector<int> frameWrites(static_cast<std::size_t>(file.frameCount()));
    for (const VoiceEvent& event : eventsOf(file, settings.staggered)) {
        // The events are sorted by time, so this wait is never negative, and a wait of zero adds
        // no bytes.
        vgm.wait(event.time - vgm.samples());
        const std::int64_t before = vgm.writes();
        // A muted voice still goes to the chip, with a default silent target, so the chip silences
        // it instead of leaving it sounding.
        const VoiceTarget target = settings.muted[static_cast<std::size_t>(event.voice)]
                                       ? VoiceTarget{}
                                       : targetOf(file, event.frame, event.voice, loudest);
        count(out.report.voices[static_cast<std::size_t>(event.voice)], target, chip->play(event.voice, target, vgm));
        frameWrites[static_cast<std::size_t>(event.frame)] += static_cast<int>(vgm.writes() - before);
    }
    out.report.mostWritesInFrame = *std::max_element(frameWrites.begin(), frameWrites.end());
    // Pads the file to its whole length, frameCount times frameLength.
    vgm.wait(out.samples - vgm.samples());

    out.bytes = vgm.finish(tag);
    for (const Deviation& voice : out.report.voices)
        out.report.all.add(voice);
    out.report.bytes = static_cast<std::int64_t>(out.bytes.size());
    out.report.seconds = static_cast<double>(out.samples) / kVgmSampleRate;
    out.report.semitoneJumps = preview::semitoneJumps(file);
    return out;
}

Gd3Tag tagFor(const std::string& parameterFilePath, const ChipSettings& settings)
{
    Gd3Tag tag;
    tag.title = std::filesystem::path(parameterFilePath).filename().string();
    tag.creator = std::string("Quillwave ") + kVersion;
    tag.date = today();
    tag.notes = std::string(settings.model->displayName) + (settings.track ? ", voices tracked" : "");
    return tag;
}

// The model's suffix with its last character replaced: ".ym2612.vgm" becomes ".ym2612.vgz" when
// compressed.
std::string vgmPath(const std::string& parameterFilePath, const ChipModel& model, bool compressed)
{
    std::string suffix(model.fileSuffix);
    if (compressed)
        suffix.back() = 'z';
    return besideParameterFile(parameterFilePath, suffix);
}

} // namespace quillwave::chips
