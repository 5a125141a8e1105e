// Times what the render and export commands do with the longest parameter file (600 s at 60
// frames per second): read and check it, render the six voices, write the WAVE; write the CSV
// and the JSON. Beside it, in the same run, a plain render (one std::sin per voice and sample,
// no ramps, no limiter, one thread) as the baseline the ratio is taken against.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "output/parameter_file_reader.h"
#include "platform/file_io.h"
#include "preview/export.h"
#include "preview/render.h"

using namespace quillwave;

namespace {

using Clock = std::chrono::steady_clock;

// Wall time since start, in seconds as a double, from the monotonic clock so clock changes cannot
// skew it.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Six voices gliding and pulsing like a conversion of speech over music: every frame differs.
std::vector<std::uint8_t> longestFile()
{
    // One record more than the frames is allocated, and the last one is left for the terminator.
    const int frames = 36001;
    std::vector<FrameRecord> records(frames + 1);
    for (int f = 0; f < frames; ++f) {
        const double t = f / 60.0;
        for (int v = 0; v < kVoiceCount; ++v) {
            // Each voice glides within 20% of 150 Hz times its number and is stored in tenths of a
            // hertz; voice 0 at t = 0 gives 150 Hz, stored as 1500.
            const double hz = 150.0 * (v + 1) * (1.0 + 0.2 * std::sin(0.7 * t + v));
            // The sine is cut at zero, so each voice falls silent part of the time, and f % 3
            // scales neighbouring frames by 1, 1.3 and 1.6; the largest level, 2500 * 256 * 1.6 =
            // 1024000, fits an int32.
            const double level = 2500.0 * 256 * std::max(0.0, std::sin(2.3 * t + 0.5 * v)) * (1.0 + 0.3 * (f % 3));
            records[static_cast<std::size_t>(f)].words[2 * v] = static_cast<std::int32_t>(level);
            records[static_cast<std::size_t>(f)].words[2 * v + 1] = static_cast<std::int32_t>(hz * 10);
        }
    }
    // The terminator record carries the frame rate that the reader takes the file's rate from.
    records.back().words[kTerminatorRateWord] = 60;
    std::vector<std::uint8_t> bytes(records.size() * sizeof(FrameRecord));
    // The file's bytes are the records' memory image, copied as they lie.
    std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

std::vector<std::int16_t> plainRender(const ParameterFile& file, int rate)
{
    // Samples per frame by integer division: 735 at 44100 Hz and 800 at 48000 Hz at 60 frames per
    // second.
    const int m = rate / file.framesPerSecond;
    std::vector<std::int16_t> out(static_cast<std::size_t>(file.frameCount()) * m);
    std::vector<double> mix(static_cast<std::size_t>(m));
    // Each voice's phase carries over from frame to frame, so its sine runs on without a jump at
    // frame edges.
    double phase[kVoiceCount] = {};
    for (std::int32_t f = 0; f < file.frameCount(); ++f) {
        std::fill(mix.begin(), mix.end(), 0.0);
        for (int v = 0; v < kVoiceCount; ++v) {
            // For example, a level of 640000 gives 640000 * pi / 512, or about 3927 in 16-bit
            // units.
            const double amplitude = file.level(f, v) * M_PI / 512;
            // Phase step in radians per sample from the frequency in tenths of a hertz; a word of
            // 1500 at 48000 Hz steps about 0.0196.
            const double step = 2 * M_PI * file.frequencyE1(f, v) / 10.0 / rate;
            for (int i = 0; i < m; ++i) {
                mix[static_cast<std::size_t>(i)] += amplitude * std::sin(phase[v]);
                phase[v] += step;
            }
            // Wrapping once per frame keeps the phase small, so std::sin stays precise over 600 s.
            phase[v] = std::fmod(phase[v], 2 * M_PI);
        }
        // The summed voices are clamped to the 16-bit range and then truncated toward zero.
        for (int i = 0; i < m; ++i)
            out[static_cast<std::size_t>(f) * m + i] =
                static_cast<std::int16_t>(std::clamp(mix[static_cast<std::size_t>(i)], -32768.0, 32767.0));
    }
    return out;
}

// Returns the write's message, which is empty on success; on failure it also names the path on
// stderr.
std::string writeOut(const std::string& path, const void* data, std::size_t length)
{
    const std::string message = writeWholeFile(data, length, path).message();
    if (!message.empty())
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return message;
}

} // namespace

int main()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillwave-render-bench";
    std::filesystem::create_directories(dir);
    const std::string dat = (dir / "long.dat").string();
    const std::vector<std::uint8_t> bytes = longestFile();
    if (!writeOut(dat, bytes.data(), bytes.size()).empty())
        return 1;

    std::printf("a 600 s parameter file (36001 frames at 60 per second), %u threads available\n",
                std::max(1u, std::thread::hardware_concurrency()));
    for (int rate : {44100, 48000}) {
        auto start = Clock::now();
        // The clock starts before the read, so the rendered time covers reading and checking the
        // file as the command does.
        const ParameterFileRead read = readParameterFile(dat);
        if (!read.ok())
            return 1;
        preview::RenderSettings settings;
        settings.sampleRate = rate;
        const preview::PreviewAudio audio = preview::renderPreview(read.file, settings);
        const double rendered = secondsSince(start);
        const std::vector<std::uint8_t> wave = preview::previewWave(audio);
        if (!writeOut((dir / "long.preview.wav").string(), wave.data(), wave.size()).empty())
            return 1;
        // This time also covers building the WAVE bytes and writing them.
        const double renderTotal = secondsSince(start);

        start = Clock::now();
        // The baseline is timed alone, without the read, on the file that was already read.
        const std::vector<std::int16_t> plain = plainRender(read.file, rate);
        const double baseline = secondsSince(start);

        std::printf("\n== render at %d Hz (%zu samples, %lld limited)\n", rate, audio.samples.size(),
                    static_cast<long long>(audio.limitedSamples));
        std::printf("read and render:         %7.3f s\n", rendered);
        // With a 2 s budget, 50 times the seconds is the percentage: 1 s shows as 50%.
        std::printf("... and write the WAVE:  %7.3f s (budget 2 s: %.0f%% of it)\n", renderTotal, 50.0 * renderTotal);
        std::printf("plain render (baseline): %7.3f s, %zu samples\n", baseline, plain.size());
        // A ratio above 1 means the full render, read included, beat the plain one.
        std::printf("ratio:                   %7.1f times the baseline's speed\n", baseline / rendered);
    }

    std::printf("\n== export\n");
    for (const auto& [format, name] :
         {std::pair{preview::ExportFormat::Csv, "csv"}, std::pair{preview::ExportFormat::Json, "json"}}) {
        const auto start = Clock::now();
        // Each format reads the file anew, so its time includes the read.
        const ParameterFileRead read = readParameterFile(dat);
        const std::string text = preview::exportParameters(read.file, format);
        if (!writeOut((dir / (std::string("long.") + name)).string(), text.data(), text.size()).empty())
            return 1;
        const double took = secondsSince(start);
        std::printf("%-4s read, format, write: %7.3f s (%.1f MB; budget 2 s: %.0f%% of it)\n", name, took,
                    text.size() / 1e6, 50.0 * took);
    }
    // Removes the temporary files, the WAVE and both exports included.
    std::filesystem::remove_all(dir);
    return 0;
}
