// What the result window costs: for a 60 s and a 600 s result (generated, 48000 Hz), the time
// from opening the window until its picture is drawn, against the budget of one second, and
// the memory the open window adds (resident set, from /proc/self/status), against 300 MB.
// The baseline, measured in the same run, is the process before the window opens.
#include <QApplication>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/audio_output.h"
#include "app/result_view.h"
#include "app/result_window.h"
#include "generated_result.h"

using namespace quillwave;

namespace {

using Clock = std::chrono::steady_clock;

double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Nothing plays here; the window only needs to know that.
class NoAudio final : public app::AudioOutput {
public:
    bool available() const override { return false; }
    std::unique_ptr<app::PcmSink> createSink(int) override { return nullptr; }
};

void measure(int seconds, const std::filesystem::path& dir)
{
    const std::string wave = (dir / ("result" + std::to_string(seconds) + ".wav")).string();
    const std::string dat = (dir / ("result" + std::to_string(seconds) + ".dat")).string();
    bench::writeGeneratedResult(wave, dat, seconds, 48000);
    QApplication::processEvents();
    const double before = residentMegabytes();

    NoAudio audio;
    const Clock::time_point start = Clock::now();
    const std::clock_t cpu = std::clock();
    auto* window = new app::ResultWindow({wave, dat}, audio);
    window->show();
    QApplication::processEvents();
    const double shown = std::chrono::duration<double>(Clock::now() - start).count();
    while (!window->isLoaded())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    window->view()->viewport()->grab(); // the first picture
    const double pictured = std::chrono::duration<double>(Clock::now() - start).count();
    const double pictureCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    const double open = residentMegabytes();
    // A step of zooming or scrolling draws the span in view anew: a quarter, then the whole.
    Clock::time_point step = Clock::now();
    window->view()->setZoom(4.0, seconds / 2.0);
    window->view()->viewport()->grab();
    const double quarter = std::chrono::duration<double>(Clock::now() - step).count();
    step = Clock::now();
    window->view()->setZoom(1.0, seconds / 2.0);
    window->view()->viewport()->grab();
    const double whole = std::chrono::duration<double>(Clock::now() - step).count();

    std::printf("%4d s: window shown after %.3f s, picture after %.2f s (%.2f of 1 s; %.2f s CPU); "
                "memory %.0f MB -> %.0f MB, +%.0f MB (%.2f of 300 MB)\n",
                seconds, shown, pictured, pictured, pictureCpu, before, open, open - before, (open - before) / 300.0);
    std::printf("        drawing the picture again: the whole %.3f s, a quarter %.3f s\n", whole, quarter);
    window->close();
    delete window;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillwave-window-bench";
    std::filesystem::create_directories(dir);
    for (int seconds : {60, 600})
        measure(seconds, dir);
    std::filesystem::remove_all(dir);
    return 0;
}
