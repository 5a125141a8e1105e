/*
 * Helpers shared by the tests. Byte writers build little-endian RIFF files, including malformed
 * ones that the program's own writer would never produce. Other helpers make mono sine mixtures,
 * give a temporary folder that is removed with its object, and read and write whole files.
 * FakeHost records each window call and each message instead of showing anything, and it runs the
 * test's hooks inside pumps and message boxes. meanAbs and frequencyOf measure rendered sound.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <unistd.h>

#include "output/wave_writer.h"

namespace quillwave::test {

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char tag[4])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<std::uint8_t> makeWave(const WaveSpec& waveSpec)
{
    // A well-formed file comes from the program's own writer; only the deliberately
    // malformed ones are put together here.
    if (waveSpec.formatTag == 1 && waveSpec.bits == 16 && waveSpec.fmtSize == 16 && waveSpec.declaredDataSize < 0)
        return encodeWave(waveSpec.samples, waveSpec.channels, static_cast<int>(waveSpec.sampleRate));

    // The byte rate is rate × channels × bits / 8 (44100 × 1 × 16 / 8 = 88200), and the block
    // align is channels × bits / 8. resize then pads with zeros or truncates to fmtSize, so a
    // short fmtSize cuts fields off.
    std::vector<std::uint8_t> fmt;
    putU16(fmt, waveSpec.formatTag);
    putU16(fmt, waveSpec.channels);
    putU32(fmt, waveSpec.sampleRate);
    putU32(fmt, waveSpec.sampleRate * waveSpec.channels * waveSpec.bits / 8);
    putU16(fmt, static_cast<std::uint16_t>(waveSpec.channels * waveSpec.bits / 8));
    putU16(fmt, waveSpec.bits);
    fmt.resize(waveSpec.fmtSize, 0);

    // The size counts two bytes per sample whatever `bits` says, because each sample is written as
    // 16 bits.
    const std::uint32_t dataSize = static_cast<std::uint32_t>(waveSpec.samples.size() * 2);
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own field: "WAVE" (4), the fmt header (8), the fmt
    // body, the data header (8) and the data. For example, 100 samples with fmtSize 16 give 4 + 8
    // + 16 + 8 + 200 = 236.
    putU32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + dataSize));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, waveSpec.fmtSize);
    out.insert(out.end(), fmt.begin(), fmt.end());
    putTag(out, "data");
    // A declared size of zero or more is written as given, even when it disagrees with the bytes
    // that follow.
    putU32(out, waveSpec.declaredDataSize >= 0 ? static_cast<std::uint32_t>(waveSpec.declaredDataSize) : dataSize);
    // Each sample is written as its two's-complement bit pattern, low byte first.
    for (std::int16_t s : waveSpec.samples)
        putU16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::int16_t> sineSamples(int count, std::uint32_t sampleRate,
                                      const std::vector<std::pair<double, double>>& frequencyAmplitude)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double v = 0;
        for (const auto& [f, a] : frequencyAmplitude)
            v += a * std::sin(2 * M_PI * f * i / sampleRate);
        out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    return out;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillwave-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
    path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads every byte up to the end; a file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FakeHost::showMessage(const std::string& text, MessageIcon icon)
{
    messages.push_back({text, icon});
    if (onMessage)
        onMessage(*this);
}

bool FakeHost::createProgressWindow()
{
    if (!progressCreatable)
        return false;
    // Only windows that were actually created are counted.
    ++created;
    return true;
}

void FakeHost::refreshProgressWindow()
{
    ++refreshed;
    // Each refresh records the remaining seconds truncated to whole seconds, with "+a" added in
    // the first phase; for example, 12.7 s in the first phase gives "12+a".
    progressTexts.push_back(std::to_string(static_cast<int>(state.remainingSeconds)) + (state.firstPhase ? "+a" : ""));
}

void FakeHost::destroyProgressWindow()
{
    ++destroyed;
    // As the real window does when it goes away.
    state.abortRequested = true;
    state.progressWindow = false;
}

void FakeHost::pumpMessages()
{
    ++pumps;
    if (onPump)
        onPump(*this);
}

double meanAbs(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += std::abs(static_cast<double>(s[i]));
    // The mean is taken over the half-open range [from, to).
    return sum / static_cast<double>(to - from);
}

double frequencyOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, int rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            // Linear interpolation between the negative sample and the non-negative one: -100
            // followed by 300 places the crossing a quarter of the way along, at i - 1 + 0.25.
            const double at = static_cast<double>(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    // The crossings span crossings - 1 full periods across last - first samples; for example, 5
    // crossings 400 samples apart at 44100 Hz give 4 × 44100 / 400 = 441 Hz.
    return (crossings - 1) * rate / (last - first);
}

} // namespace quillwave::test
