#include "decode/decoded_input.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "decode/resampler.h"
#include "output/wave_writer.h"

namespace quillwave::decode {
namespace {

// Samples read per block, over all channels: memory stays flat whatever the header claims.
constexpr sf_count_t kBlockSamples = 1 << 16;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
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

std::string tooLong()
{
    return "the audio is longer than " + std::to_string(kMaxDecodedSeconds) +
           " seconds, too long to decode (a conversion accepts at most " + std::to_string(kMaxSeconds) + " seconds)";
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

DecodedAudio decodeToWave(const std::string& path)
{
    // Opened without blocking, and only a regular file is read: a FIFO or a device would hang.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return {{}, std::string("cannot open the file: ") + std::strerror(errno)};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return {{}, std::string("cannot open the file: ") + std::strerror(errno)};
    if (!S_ISREG(st.st_mode))
        return {{}, "not a regular file"};

    SF_INFO info{};
    const SoundFile file(sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
    if (!file)
        return {{}, std::string("libsndfile cannot read it: ") + sf_strerror(nullptr)};
    if (info.channels < 1 || info.samplerate < 1)
        return {{}, "libsndfile reports no channels or no sample rate"};
    // An honest header says at once what decoding would find only after a long while.
    const sf_count_t limitFrames = sf_count_t{kMaxDecodedSeconds} * info.samplerate;
    if (info.frames != SF_COUNT_MAX && info.frames > limitFrames)
        return {{}, tooLong()};

    const int rate = decodedRate(info.samplerate);
    Collector collector(rate, info.frames > 0 ? static_cast<double>(info.frames) / info.samplerate : 0.0);
    const Resampler::Sink sink = [&collector](std::span<const double> piece) { return collector.add(piece); };
    std::unique_ptr<Resampler> resampler;
    if (info.samplerate != rate)
        resampler = std::make_unique<Resampler>(info.samplerate, rate);

    const sf_count_t channels = info.channels;
    const sf_count_t blockFrames = std::max<sf_count_t>(1, kBlockSamples / channels);
    std::vector<double> block(static_cast<std::size_t>(blockFrames * channels));
    std::vector<double> mono(static_cast<std::size_t>(blockFrames));
    bool stopped = false;
    while (!stopped) {
        const sf_count_t frames = sf_readf_double(file.get(), block.data(), blockFrames);
        if (frames <= 0)
            break;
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
        return {{}, std::string("libsndfile stopped reading it: ") + sf_strerror(file.get())};
    if (!stopped && resampler)
        stopped = !resampler->finish(sink);
    if (stopped)
        return {{}, resampler && !resampler->error().empty() ? resampler->error() : tooLong()};
    return {encodeWave(collector.samples(), 1, rate), {}};
}

} // namespace quillwave::decode
