/*
 * Formats a ParameterFile's per-frame voice levels and tenth-Hz frequencies as CSV or JSON text,
 * one frame per line. Both formats, and the single-value helpers frameSeconds and tenthsAsHz,
 * build their numbers through appendSeconds and appendTenths, so a value reads the same
 * everywhere.
 */
#include "preview/export.h"

#include <algorithm>
#include <cctype>

#include "analysis/frame_geometry.h"

namespace quillwave::preview {
namespace {

void appendInt(std::string& out, std::int64_t v) { out += std::to_string(v); }

// Six decimals of frame / fps, rounded to nearest (no rate makes a tie).
void appendSeconds(std::string& out, std::int32_t frame, std::int32_t fps, bool trimZeros)
{
    // Adding fps before dividing by 2·fps rounds frame·1000000/fps to nearest. For example, frame
    // 2 at fps 3 gives 4000003 / 6 = 666667, written "0.666667". fps must be positive.
    const std::int64_t micro =
        (static_cast<std::int64_t>(frame) * 2000000 + fps) / (2 * static_cast<std::int64_t>(fps));
    appendInt(out, micro / 1000000);
    std::string fraction = std::to_string(micro % 1000000);
    // Left-pads the fraction to six digits, so 50000 microseconds reads ".050000".
    fraction.insert(0, 6 - fraction.size(), '0');
    // Trimming leaves at least one digit: ".050000" becomes ".05" and ".000000" becomes ".0".
    if (trimZeros) {
        while (fraction.size() > 1 && fraction.back() == '0')
            fraction.pop_back();
    }
    out += '.';
    out += fraction;
}

void appendTenths(std::string& out, std::int32_t e1)
{
    // The value is widened before negating so that the most negative 32-bit value does not
    // overflow. The sign is written separately because -5 has a whole part of 0 and would
    // otherwise print as "0.5" instead of "-0.5".
    const std::int64_t v = e1;
    if (v < 0)
        out += '-';
    const std::int64_t a = v < 0 ? -v : v;
    appendInt(out, a / 10);
    out += '.';
    out += static_cast<char>('0' + a % 10);
}

std::string csv(const ParameterFile& file)
{
    // The header row names each voice's columns by its index, from 0 to kVoiceCount - 1.
    std::string out = "frame,seconds";
    for (int v = 0; v < kVoiceCount; ++v)
        out += ",level" + std::to_string(v) + ",hz" + std::to_string(v);
    out += '\n';
    // The reserve is only a size estimate per frame; the string still grows past it if needed.
    out.reserve(out.size() + static_cast<std::size_t>(file.frameCount()) * 96);
    for (std::int32_t f = 0; f < file.frameCount(); ++f) {
        appendInt(out, f);
        out += ',';
        appendSeconds(out, f, file.framesPerSecond, false);
        for (int v = 0; v < kVoiceCount; ++v) {
            out += ',';
            appendInt(out, file.level(f, v));
            out += ',';
            appendTenths(out, file.frequencyE1(f, v));
        }
        out += '\n';
    }
    return out;
}

// One frame a line, so that the file reads and diffs like the CSV.
std::string json(const ParameterFile& file)
{
    std::string out = "{\"framesPerSecond\": " + std::to_string(file.framesPerSecond) + ", \"frames\": [";
    out.reserve(out.size() + static_cast<std::size_t>(file.frameCount()) * 260);
    for (std::int32_t f = 0; f < file.frameCount(); ++f) {
        // Each frame after the first is preceded by a comma, so the array never ends with a
        // trailing comma.
        out += f == 0 ? "\n" : ",\n";
        out += "{\"frame\": ";
        appendInt(out, f);
        out += ", \"seconds\": ";
        appendSeconds(out, f, file.framesPerSecond, true);
        out += ", \"voices\": [";
        for (int v = 0; v < kVoiceCount; ++v) {
            out += v == 0 ? "{\"level\": " : ", {\"level\": ";
            appendInt(out, file.level(f, v));
            out += ", \"hz\": ";
            appendTenths(out, file.frequencyE1(f, v));
            out += '}';
        }
        out += "]}";
    }
    out += "\n]}\n";
    return out;
}

} // namespace

std::string frameSeconds(std::int32_t frame, std::int32_t framesPerSecond)
{
    std::string out;
    appendSeconds(out, frame, framesPerSecond, false);
    return out;
}

std::string tenthsAsHz(std::int32_t frequencyE1)
{
    std::string out;
    appendTenths(out, frequencyE1);
    return out;
}

std::string exportParameters(const ParameterFile& file, ExportFormat format)
{
    // Any format other than Csv produces JSON.
    return format == ExportFormat::Csv ? csv(file) : json(file);
}

} // namespace quillwave::preview
