/*
 * Draws each voice's frequency track over the plot and finds the voice nearest a pointed-at pitch.
 * drawTracks walks the frames in view, turns each sounding frame into a horizontal step through
 * the PlotMapping, and sorts the steps into one path per opacity that trackOpacity derives from
 * the frame's level against the file's loudest. nearestVoice reads a single frame and compares
 * pitches by log ratio.
 */
#include "draw/track_painter.h"

#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "draw/colour_scale.h"

namespace quillwave::draw {

int trackOpacity(std::int32_t level, std::int32_t loudest)
{
    if (level <= 0 || loudest <= 0)
        return 0;
    constexpr double kRangeDb = 40.0;
    // dB below the loudest; e.g. loudest 1000 and level 100 give 20 dB, so ceil((1 - 20/40) * 8) =
    // 4 eighths, and 39 dB below still gives 1.
    const double below = 20.0 * std::log10(double(loudest) / level);
    return std::clamp(static_cast<int>(std::ceil((1.0 - below / kRangeDb) * kOpacitySteps)), 0, kOpacitySteps);
}

std::int32_t loudestLevel(const ParameterFile& file) { return file.loudestLevel(); }

void drawTracks(QPainter& painter, const PlotMapping& mapping, const ParameterFile& file, qreal width)
{
    const double fps = file.framesPerSecond;
    const std::int32_t loudest = loudestLevel(file);
    const auto firstFrame = std::max<std::int32_t>(0, static_cast<std::int32_t>(std::floor(mapping.first() * fps)));
    // The +1 takes in the frame that covers `last`; both ends are clamped to the file's frames.
    const auto endFrame =
        std::min<std::int32_t>(file.frameCount(), static_cast<std::int32_t>(std::ceil(mapping.last() * fps)) + 1);

    painter.save();
    painter.setClipRect(mapping.area(), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A voice that moves by less than a semitone from one frame to the next is one line, with
    // a step at the frame boundary; a larger move starts afresh.
    const double semitone = std::log(2.0) / 12.0;
    for (int v = 0; v < kVoiceCount; ++v) {
        // One path per opacity: a few strokes however many frames are in view.
        std::array<QPainterPath, kOpacitySteps + 1> paths;
        int previousOpacity = 0;
        double previousHz = 0.0;
        double previousY = 0.0;
        for (std::int32_t f = firstFrame; f < endFrame; ++f) {
            const std::int32_t tenths = file.frequencyE1(f, v);
            // A frame with no frequency is undrawn like a silent one, and resetting
            // previousOpacity makes the next sounding frame start a fresh subpath.
            const int opacity = tenths > 0 ? trackOpacity(file.level(f, v), loudest) : 0;
            if (opacity == 0) {
                previousOpacity = 0;
                continue;
            }
            const double hz = tenths / 10.0;
            const double y = mapping.y(hz);
            const double start = mapping.x(f / fps);
            const double end = mapping.x((f + 1) / fps);
            QPainterPath& path = paths[static_cast<std::size_t>(opacity)];
            // Joining needs a drawn previous frame, which also keeps previousHz from being 0 in
            // the log.
            const bool joined = previousOpacity > 0 && std::abs(std::log(hz / previousHz)) < semitone;
            if (!joined)
                path.moveTo(start, y);
            else if (previousOpacity != opacity)
                path.moveTo(start, previousY);
            if (joined && y != previousY)
                path.lineTo(start, y);
            path.lineTo(end, y);
            previousOpacity = opacity;
            previousHz = hz;
            previousY = y;
        }

        QColor colour = voiceColour(v);
        for (int o = 1; o <= kOpacitySteps; ++o) {
            const QPainterPath& path = paths[static_cast<std::size_t>(o)];
            if (path.isEmpty())
                continue;
            // Opacity o of 8 is alpha o/8; o = 0 is never stroked.
            colour.setAlphaF(float(o) / kOpacitySteps);
            painter.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        }
    }
    painter.restore();
}

VoiceReading nearestVoice(const ParameterFile& file, double seconds, double hz)
{
    VoiceReading reading;
    const auto frame = static_cast<std::int32_t>(std::floor(seconds * file.framesPerSecond));
    // The negated test also refuses NaN.
    if (frame < 0 || frame >= file.frameCount() || !(hz > 0.0))
        return reading;
    double closest = 0.0;
    for (int v = 0; v < kVoiceCount; ++v) {
        const std::int32_t tenths = file.frequencyE1(frame, v);
        if (file.level(frame, v) <= 0 || tenths <= 0)
            continue;
        const double distance = std::abs(std::log(tenths / 10.0 / hz));
        // The first sounding voice is always taken; on equal distance the lower voice number
        // stays.
        if (reading.voice < 0 || distance < closest) {
            closest = distance;
            reading = {v, file.level(frame, v), tenths / 10.0};
        }
    }
    return reading;
}

} // namespace quillwave::draw
