/*
 * Computes both measures and formats them. scoreAgainst runs STOI and LSD side by side, and the
 * text helpers turn a Figure into a fixed-format phrase or the per-frame distances into CSV.
 */
#include "score/score.h"

#include <tbb/parallel_invoke.h>

#include <cstdio>

#include "score/stoi.h"

namespace quillwave::score {
namespace {

std::string figureText(const char* name, const Figure& figure, const char* format)
{
    // A figure without a value prints only its name and n/a, so the format string is never used
    // for it.
    if (!figure.value)
        return std::string(name) + " n/a";
    char text[64];
    std::snprintf(text, sizeof text, format, name, *figure.value);
    return text;
}

} // namespace

Score scoreAgainst(std::span<const std::int16_t> recording, std::span<const std::int16_t> preview, int sampleRate)
{
    Score score;
    // Each task writes only its own member of `score`, so the two share no written state.
    tbb::parallel_invoke([&] { score.stoi = shortTimeObjectiveIntelligibility(recording, preview, sampleRate); },
                         [&] { score.lsd = logSpectralDistance(recording, preview, sampleRate); });
    return score;
}

std::string stoiText(const Figure& stoi) { return figureText("STOI", stoi, "%s %.3f"); }

std::string lsdText(const Figure& lsd) { return figureText("LSD", lsd, "%s %.1f dB"); }

std::string figuresText(const Score& score) { return stoiText(score.stoi) + ", " + lsdText(score.lsd.mean); }

std::string lsdFramesCsv(const LogSpectralDistance& lsd)
{
    std::string csv = "seconds,lsd_db,counted\n";
    char line[80];
    for (std::size_t f = 0; f < lsd.frames.size(); ++f) {
        // `counted` is indexed alongside `frames`, so it must be at least as long.
        std::snprintf(line, sizeof line, "%.6f,%.3f,%d\n", lsd.frameStartSeconds(f), lsd.frames[f],
                      int(lsd.counted[f]));
        csv += line;
    }
    return csv;
}

} // namespace quillwave::score
