/*
 * Runs the parameter-file reader on one input and checks the result either way. A refusal must
 * come with a one-line description whose fault fields match the bytes. An accepted file must match
 * its bytes and survive export, the time and frequency formatting and a render, each with the
 * expected counts and sizes. Each check returns non-zero from PARAMETER_FILE_CHECK at its first
 * broken invariant, and runParameterFile stops at the first non-zero result. The input's length
 * also picks the render settings, so the corpus spreads over all of them.
 */
#include "fuzz/parameter_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "output/parameter_file_reader.h"
#include "preview/export.h"
#include "preview/render.h"

namespace quillwave::fuzz {
namespace {

#define PARAMETER_FILE_CHECK(condition) FUZZ_CHECK("parameter file", condition)

// Each record is 64 bytes, sixteen 4-byte words, read in host byte order; for example, record 2,
// word 3 sits at offset 2 * 64 + 12 = 140. The memcpy keeps the read free of alignment demands.
std::int32_t wordAt(const std::uint8_t* data, std::size_t record, int word)
{
    std::int32_t value;
    std::memcpy(&value, data + record * 64 + static_cast<std::size_t>(word) * 4, 4);
    return value;
}

// A refusal is one line, and a fault in a record names a word that holds what it says.
int checkRefusal(const ParameterFileRead& read, const std::uint8_t* data, std::size_t size)
{
    const std::string text = describeFault(read);
    PARAMETER_FILE_CHECK(!text.empty());
    PARAMETER_FILE_CHECK(text.find('\n') == std::string::npos);
    PARAMETER_FILE_CHECK(read.size == static_cast<std::int64_t>(size));
    using F = ParameterFileFault;
    const auto frame = static_cast<std::size_t>(read.frame);
    switch (read.fault) {
    case F::ReservedWord: PARAMETER_FILE_CHECK(wordAt(data, frame, read.word) == read.value); break;
    // For the level and frequency faults read.word is a voice index: that voice's level is word 2
    // * voice and its frequency word 2 * voice + 1. A reserved-word fault names the word itself.
    case F::NegativeLevel:
        PARAMETER_FILE_CHECK(read.value < 0 && wordAt(data, frame, 2 * read.word) == read.value);
        break;
    case F::LevelTooHigh:
        PARAMETER_FILE_CHECK(read.value > kHighestLevel && wordAt(data, frame, 2 * read.word) == read.value);
        break;
    case F::FrequencyOutside:
        PARAMETER_FILE_CHECK(wordAt(data, frame, 2 * read.word + 1) == read.value);
        PARAMETER_FILE_CHECK(read.value < kLowestFrequencyE1 || read.value > kHighestFrequencyE1);
        break;
    default: break;
    }
    return 0;
}

// What a conversion writes, and nothing else.
int checkAccepted(const ParameterFile& file, const std::uint8_t* data, std::size_t size)
{
    const std::int32_t frames = file.frameCount();
    // The file holds one 64-byte record per frame plus one more, so 3 frames take 256 bytes. The
    // frames are compared for every byte but that last record.
    PARAMETER_FILE_CHECK(size == 64 * (static_cast<std::size_t>(frames) + 1));
    PARAMETER_FILE_CHECK(frames >= 1 && frames <= maxFrameCount(file.framesPerSecond));
    PARAMETER_FILE_CHECK(std::memcmp(file.frames.data(), data, size - 64) == 0);
    for (std::int32_t f = 0; f < frames; ++f)
        for (int v = 0; v < kVoiceCount; ++v) {
            PARAMETER_FILE_CHECK(file.level(f, v) >= 0 && file.level(f, v) <= kHighestLevel);
            PARAMETER_FILE_CHECK(file.frequencyE1(f, v) >= kLowestFrequencyE1);
            PARAMETER_FILE_CHECK(file.frequencyE1(f, v) <= kHighestFrequencyE1);
        }
    return 0;
}

// dump and export: one line per frame, every field in its place.
int checkText(const ParameterFile& file)
{
    const std::int32_t frames = file.frameCount();
    const std::string csv = preview::exportParameters(file, preview::ExportFormat::Csv);
    // A header line plus one line per frame, each of 14 comma-separated fields, hence 13 commas a
    // line.
    PARAMETER_FILE_CHECK(std::count(csv.begin(), csv.end(), '\n') == frames + 1);
    PARAMETER_FILE_CHECK(std::count(csv.begin(), csv.end(), ',') == (frames + 1) * 13);
    const std::string json = preview::exportParameters(file, preview::ExportFormat::Json);
    // The JSON takes two lines more than the frame count and must end on a newline.
    PARAMETER_FILE_CHECK(std::count(json.begin(), json.end(), '\n') == frames + 2);
    PARAMETER_FILE_CHECK(json.back() == '\n');
    const std::int32_t last = frames - 1;
    // Only the last frame is checked, for its start time and for the frequency text of every
    // voice.
    const std::string seconds = preview::frameSeconds(last, file.framesPerSecond);
    PARAMETER_FILE_CHECK(std::stod(seconds) <= kMaxSeconds);
    for (int v = 0; v < kVoiceCount; ++v) {
        const double hz = std::stod(preview::tenthsAsHz(file.frequencyE1(last, v)));
        PARAMETER_FILE_CHECK(hz >= 55.0 && hz <= 8000.0);
    }
    return 0;
}

// render: the frames' length exactly, never wrapped past 16 bits, the limiter's account kept.
int checkRender(const ParameterFile& file, std::size_t size)
{
    preview::RenderSettings settings;
    // Bits of the length pick the settings: bit 0 the rate, bit 1 the waveform, bit 2 the stagger.
    // (size / 8) % kVoiceCount picks a voice, which bit of size / 48 then mutes or leaves on.
    settings.sampleRate = size % 2 == 0 ? 44100 : 48000;
    settings.waveform = (size / 2) % 2 == 0 ? preview::Waveform::Sine : preview::Waveform::Square;
    settings.staggered = (size / 4) % 2 == 1;
    settings.muted[(size / 8) % kVoiceCount] = (size / 48) % 2 == 1;
    const preview::PreviewAudio audio = preview::renderPreview(file, settings);
    // Integer division floors the length; for example, 120 frames at 44100 Hz and 30 frames per
    // second give 176400 samples.
    const std::int64_t expected =
        static_cast<std::int64_t>(file.frameCount()) * settings.sampleRate / file.framesPerSecond;
    PARAMETER_FILE_CHECK(static_cast<std::int64_t>(audio.samples.size()) == expected);
    PARAMETER_FILE_CHECK(audio.limitedSamples >= 0 && audio.limitedSamples <= expected);
    PARAMETER_FILE_CHECK(audio.smallestGain > 0.0 && audio.smallestGain <= 1.0);
    // The limiter must report no limited samples exactly when its smallest gain stayed at 1.0.
    PARAMETER_FILE_CHECK((audio.limitedSamples == 0) == (audio.smallestGain == 1.0));
    const std::vector<std::uint8_t> wave = preview::previewWave(audio);
    // A 44-byte header, then 2 bytes per sample.
    PARAMETER_FILE_CHECK(wave.size() == 44 + 2 * audio.samples.size());
    return 0;
}

} // namespace

int runParameterFile(const std::uint8_t* data, std::size_t size)
{
    // A refused file is only checked for how it was refused; the later checks need an accepted
    // file.
    const ParameterFileRead read = parseParameterFile({data, size});
    if (!read.ok())
        return checkRefusal(read, data, size);
    if (const int broken = checkAccepted(read.file, data, size))
        return broken;
    if (const int broken = checkText(read.file))
        return broken;
    return checkRender(read.file, size);
}

} // namespace quillwave::fuzz
