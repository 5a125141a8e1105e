#pragma once
#include <QPainter>
#include <cstdint>

#include "draw/plot_mapping.h"
#include "output/parameter_file_reader.h"

namespace quillwave::draw {

// How opaque a voice's track is drawn: in eighths, by its level in dB against the file's
// loudest level; 40 dB and more below it (or silent) is not drawn (0).
int trackOpacity(std::int32_t level, std::int32_t loudest);
inline constexpr int kOpacitySteps = 8;

// The file's loudest level of any voice in any frame.
std::int32_t loudestLevel(const ParameterFile& file);

// Draws each voice's track in its own colour inside the mapping's area: every frame a step
// at its frequency over the frame's time.
void drawTracks(QPainter& painter, const PlotMapping& mapping, const ParameterFile& file, qreal width);

// The sounding voice whose frequency lies nearest (in pitch) to `hz` in the frame at `seconds`.
struct VoiceReading {
    int voice = -1; // none sounds there
    std::int32_t level = 0;
    double hz = 0.0;
};
VoiceReading nearestVoice(const ParameterFile& file, double seconds, double hz);

} // namespace quillwave::draw
