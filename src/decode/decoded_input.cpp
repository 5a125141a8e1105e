#include "decode/decoded_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <sndfile.h>
#include <sys/stat.h>

#include "decode/resampler.h"
#include "output/wave_writer.h"
#include "platform/quiet_stderr.h"

namespace quillwave::decode {
namespace {

// Samples read per block, over all channels: memory stays flat whatever the header claims.
constexpr sf_count_t kBlockSamples = 1 << 16;

// The file's bytes as libsndfile's virtual I/O reads them: a read-only file in memory.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;

    static sf_count_t length(void* self) { return static_cast<sf_count_t>(file(self).bytes.size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        MemoryFile& f = file(self);
        const sf_count_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f.position : length(self));
        const sf_count_t to = base + offset;
        if (to < 0)
            return -1;
        f.position = to;
        return to;
    }
    static sf_count_t read(void* buffer, sf_count_t count, void* self)
    {
        MemoryFile& f = file(self);
        const sf_count_t left = std::max<sf_count_t>(0, length(self) - f.position);
        const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
        if (n > 0)
            std::memcpy(buffer, f.bytes.data() + f.position, static_cast<std::size_t>(n));
        f.position += n;
        return n;
    }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return file(self).position; }

private:
    static MemoryFile& file(void* self) { return *static_cast<MemoryFile*>(self); }
};

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

// A float file may hold NaN or infinities: NaN becomes silence, and everything is bounded so
// the resampler's sums stay finite (anything past full scale clips at the end anyway).
double sanitised(double v)
{
    if (std::isnan(v))
        return 0.0;
    constexpr double kBound = 1e6;
    return v < -kBound ? -kBound : (v > kBound ? kBound : v);
}

// libsndfile reads integers scaled by 1/32768 for 16 bits (and alike for other depths), so
// this is exact for 16-bit input; ties round away from zero, whatever the FPU's mode.
std::int16_t quantised(double v)
{
    const double scaled = std::round(v * 32768.0);
    if (scaled >= 32767.0)
        return 32767;
    if (scaled <= -32768.0)
        return -32768;
    return static_cast<std::int16_t>(scaled);
}

Failure tooLong()
{
    return {"the audio is longer than " + std::to_string(kMaxDecodedSeconds) +
            " seconds, too long to decode (a conversion accepts at most " + std::to_string(kMaxSeconds) + " seconds)"};
}

Failure endsEarly(sf_count_t decoded, sf_count_t declared)
{
    return {"damaged or cut off: only " + std::to_string(decoded) + " of the " + std::to_string(declared) +
            " frames it declares could be decoded"};
}

Failure nothingDecoded() { return {"damaged or cut off: no audio could be decoded"}; }

// Whether an MPEG audio file states its length in a Xing, Info or VBRI frame at its start, as
// LAME and most encoders write one. Without it the decoder's length is an estimate from the
// file's size and its first frame's bit rate, which a whole file misses either way.
bool mpegStatesItsLength(std::span<const std::uint8_t> bytes)
{
    std::size_t at = 0;
    if (bytes.size() >= 10 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        const std::size_t tagSize = static_cast<std::size_t>((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 |
                                                             (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
        at = 10 + tagSize + ((bytes[5] & 0x10) != 0 ? 10 : 0);
    }
    if (at + 4 > bytes.size() || bytes[at] != 0xff || (bytes[at + 1] & 0xe0) != 0xe0)
        return false;
    const bool mpeg1 = (bytes[at + 1] & 0x18) == 0x18;
    const bool mono = (bytes[at + 3] & 0xc0) == 0xc0;
    const bool crc = (bytes[at + 1] & 0x01) == 0;
    const std::size_t xing = at + 4 + (crc ? 2 : 0) + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    const auto tagAt = [&bytes](std::size_t offset, const char* tag) {
        return offset + 4 <= bytes.size() && std::memcmp(bytes.data() + offset, tag, 4) == 0;
    };
    return tagAt(xing, "Xing") || tagAt(xing, "Info") || tagAt(at + 36, "VBRI");
}

// Whether the file's length, as the reader gives it, is one the file declares: not unknown,
// not past the limit, and not an MPEG estimate.
bool declaresItsLength(const SF_INFO& info, sf_count_t limitFrames, std::span<const std::uint8_t> bytes)
{
    if (info.frames <= 0 || info.frames > limitFrames)
        return false;
    return (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG || mpegStatesItsLength(bytes);
}

// libsndfile reads past the damage in an Ogg stream (a page that fails its checksum is
// skipped, a cut-off stream just ends) and only says so in its log.
bool oggDamaged(SNDFILE* file, const SF_INFO& info)
{
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_OGG)
        return false;
    std::string log(16384, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    for (const char* sign : {"hole", "Corrupted"})
        if (log.find(sign) != std::string::npos)
            return true;
    return false;
}

// The 16-bit samples at the target rate, refusing to grow past the limit.
class Collector {
public:
    Collector(int rate, double expectedSeconds)
        : limit_(static_cast<std::size_t>(kMaxDecodedSeconds) * static_cast<std::size_t>(rate))
    {
        // The header's length is a hint only: growth past it still works, up to the limit.
        samples_.reserve(std::min(limit_, static_cast<std::size_t>(expectedSeconds * rate) + 64));
    }

    bool add(std::span<const double> piece)
    {
        if (samples_.size() + piece.size() > limit_)
            return false;
        for (double v : piece)
            samples_.push_back(quantised(v));
        return true;
    }
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    std::size_t limit_;
    std::vector<std::int16_t> samples_;
};

} // namespace

int decodedRate(int sampleRate) { return sampleRate % 11025 == 0 ? 44100 : 48000; }

Result<std::vector<std::uint8_t>> decodeToWave(std::span<const std::uint8_t> bytes)
{
    // The MP3 decoder prints notes of its own (a resync, a header it skips); its failure is
    // what libsndfile reports.
    const platform::QuietStderr quiet;
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{&MemoryFile::length, &MemoryFile::seek, &MemoryFile::read, &MemoryFile::write, &MemoryFile::tell};
    SF_INFO info{};
    const SoundFile file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file)
        return Failure{std::string("libsndfile cannot read it: ") + sf_strerror(nullptr)};
    if (info.channels < 1 || info.samplerate < 1)
        return Failure{"libsndfile reports no channels or no sample rate"};
    // An honest header says at once what decoding would find only after a long while.
    const sf_count_t limitFrames = sf_count_t{kMaxDecodedSeconds} * info.samplerate;
    if (info.frames != SF_COUNT_MAX && info.frames > limitFrames)
        return tooLong();

    const int rate = decodedRate(info.samplerate);
    const bool lengthKnown = declaresItsLength(info, limitFrames, bytes);
    // A length the reader does not know (SF_COUNT_MAX, as MP3 may give) is no hint at all.
    const bool lengthHint = info.frames > 0 && info.frames <= limitFrames;
    Collector collector(rate, lengthHint ? static_cast<double>(info.frames) / info.samplerate : 0.0);
    const Resampler::Sink sink = [&collector](std::span<const double> piece) { return collector.add(piece); };
    std::unique_ptr<Resampler> resampler;
    if (info.samplerate != rate)
        resampler = std::make_unique<Resampler>(info.samplerate, rate);

    const sf_count_t channels = info.channels;
    const sf_count_t blockFrames = std::max<sf_count_t>(1, kBlockSamples / channels);
    std::vector<double> block(static_cast<std::size_t>(blockFrames * channels));
    std::vector<double> mono(static_cast<std::size_t>(blockFrames));
    bool stopped = false;
    sf_count_t framesRead = 0;
    while (!stopped) {
        const sf_count_t frames = sf_readf_double(file.get(), block.data(), blockFrames);
        if (frames <= 0)
            break;
        framesRead += frames;
        for (sf_count_t i = 0; i < frames; ++i) {
            double sum = 0.0;
            for (sf_count_t c = 0; c < channels; ++c)
                sum += sanitised(block[static_cast<std::size_t>(i * channels + c)]);
            mono[static_cast<std::size_t>(i)] = sum / static_cast<double>(channels);
        }
        const std::span<const double> piece(mono.data(), static_cast<std::size_t>(frames));
        stopped = resampler ? !resampler->process(piece, sink) : !sink(piece);
    }
    if (!stopped && sf_error(file.get()) != SF_ERR_NO_ERROR)
        return Failure{std::string("libsndfile stopped reading it: ") + sf_strerror(file.get())};
    // All or nothing: a damaged or cut-off file that declares its length is not converted in
    // part. Only a file whose length is unknown ends where the decoder cleanly ends, and a
    // stream that gives nothing at all has not ended cleanly.
    if (!stopped && lengthKnown && framesRead < info.frames)
        return endsEarly(framesRead, info.frames);
    if (!stopped && (oggDamaged(file.get(), info) || (framesRead == 0 && info.frames != 0)))
        return framesRead == 0 ? nothingDecoded() : Failure{"damaged or cut off: the decoder skipped over damage"};
    if (!stopped && resampler)
        stopped = !resampler->finish(sink);
    if (stopped)
        return resampler && !resampler->error().empty() ? Failure{resampler->error()} : tooLong();
    return encodeWave(collector.samples(), 1, rate);
}

bool decodableByItsHeader(const std::string& path)
{
    // Only a regular file: opening a FIFO or a device could wait for ever.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const platform::QuietStderr quiet;
    SF_INFO info{};
    const SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file || info.channels < 1 || info.samplerate < 1)
        return false;
    return info.frames == SF_COUNT_MAX || info.frames <= sf_count_t{kMaxSeconds} * info.samplerate;
}

} // namespace quillwave::decode
