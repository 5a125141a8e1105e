// The chips on a generated result: the VGM export and --track's reordering of a 600 s file, and
// the render through libgme of its first 60 s (or the seconds given) against real time.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chips/chip_render.h"
#include "generated_result.h"
#include "output/parameter_file_reader.h"
#include "preview/voice_tracking.h"

using namespace quillwave;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds since `start` as a double, from the steady clock, so changes to the system clock during
// a run do not skew the timings.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for an argument that is not a number.
    const int renderSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillwave-chip-bench";
    std::filesystem::create_directories(dir);
    const std::string wav = (dir / "long.wav").string();
    const std::string dat = (dir / "long.dat").string();
    // 600 s at 44100 Hz, written at 60 frames per second, so the parameter file holds about 36000
    // frames.
    bench::writeGeneratedResult(wav, dat, 600, 44100);
    const ParameterFileRead read = readParameterFile(dat);
    // The directory goes before the result is checked, so even a failed read leaves no files
    // behind; only the parsed file in memory is used from here on.
    std::filesystem::remove_all(dir);
    if (!read.ok())
        return 1;
    const ParameterFile& file = read.file;
    std::printf("a generated 600 s parameter file (%d frames at 60 per second)\n\n", file.frameCount());

    auto start = Clock::now();
    const ParameterFile tracked = preview::trackVoices(file);
    std::printf("--track, 600 s:              %7.3f s\n", secondsSince(start));
    for (const chips::ChipModel* model : chips::chipModels()) {
        chips::ChipSettings settings;
        settings.model = model;
        start = Clock::now();
        // Each export reads the untracked `file`, so the reordering above is timed on its own.
        const chips::VgmExport vgm = chips::exportVgm(file, settings, {});
        std::printf("export %-10s 600 s:      %7.3f s (%.0f bytes/s)\n", std::string(model->name).c_str(),
                    secondsSince(start), static_cast<double>(vgm.bytes.size()) / 600.0);
    }

    ParameterFile part = file;
    // At 60 frames per second, a render of 60 s keeps 3600 frames.
    part.frames.resize(static_cast<std::size_t>(renderSeconds) * 60);
    std::printf("\n== render through libgme, the first %d s\n", renderSeconds);
    for (const chips::ChipModel* model : chips::chipModels()) {
        chips::ChipSettings settings;
        settings.model = model;
        start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        const chips::ChipRender render = chips::renderChip(part, settings);
        const double took = secondsSince(start);
        // The processor time too: on a shared machine the wall time says more about the others.
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        // An empty render stops the whole run with 1, and the remaining models are skipped.
        if (render.audio.samples.empty())
            return 1;
        // Audio seconds over seconds taken: 60 s rendered in 2 s prints 30.0.
        std::printf("%-10s %7.3f s (%.3f s of processor time): %5.1f (%.1f) times faster than real time\n",
                    std::string(model->name).c_str(), took, cpu, renderSeconds / took, renderSeconds / cpu);
    }
    return 0;
}
