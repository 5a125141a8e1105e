// The YM2612: six FM channels, each a plain sine. Algorithm 7 with one operator sounding (the
// fourth) and the other three at total level 127; the sounding operator attacks at once and
// is keyed on once at the start: a key-on resets the phase, which would click. Pitch by block
// and F-number, level by total level (0.75 dB steps); a voice falls silent at TL 127.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "analysis/frame_geometry.h"
#include "chips/chip.h"

namespace quillwave::chips {
namespace {

constexpr std::uint8_t kPort0 = 0x52;
constexpr std::uint8_t kPort1 = 0x53;
constexpr std::uint8_t kKeyOnRegister = 0x28;
constexpr std::uint8_t kFourthOperatorKey = 0x80;
// Register offsets of the four operators within a channel's block: 1, 3, 2, 4.
constexpr std::array<std::uint8_t, 4> kOperatorOffset = {0x00, 0x08, 0x04, 0x0C};
constexpr std::uint8_t kSounding = kOperatorOffset[3];
constexpr int kSilentTl = 127;
constexpr double kTlStepDb = 0.75;
// Below full scale so that six voices in phase at the loudest level stay inside libgme's
// 16-bit output (one voice at TL 0 peaks at 8448 there; six at TL 6, 4.5 dB down, at 30100).
constexpr int kHeadroomTl = 6;
constexpr int kMaxFnum = 2047;

struct Pitch {
    std::uint8_t multiple = 1;
    std::uint8_t block = 0;
    std::uint16_t fnum = 0;
};

class Ym2612 final : public Chip {
public:
    explicit Ym2612(const ChipOptions& options) : clock_(options.clock) {}

    void describe(VgmWriter& vgm) const override { vgm.setHeaderWord32(vgm_header::kYm2612Clock, clock_); }

    void start(VgmWriter& vgm) override
    {
        vgm.write(kPort0, 0x22, 0x00); // LFO off
        vgm.write(kPort0, 0x27, 0x00); // channel 3 in normal mode, timers off
        vgm.write(kPort0, 0x2B, 0x00); // DAC off: channel 6 is FM
        for (int voice = 0; voice < kVoiceCount; ++voice) {
            const std::uint8_t port = portOf(voice);
            const auto c = static_cast<std::uint8_t>(voice % 3);
            vgm.write(port, 0xB0 + c, 0x07); // feedback 0, algorithm 7
            vgm.write(port, 0xB4 + c, 0xC0); // both speakers, no modulation
            for (int op = 0; op < 3; ++op)
                vgm.write(port, 0x40 + c + kOperatorOffset[static_cast<std::size_t>(op)], kSilentTl);
            vgm.write(port, 0x30 + c + kSounding, 0x01);      // detune 0, multiple 1
            vgm.write(port, 0x40 + c + kSounding, kSilentTl); // silent until its first frame
            vgm.write(port, 0x50 + c + kSounding, 0x1F);      // no key scaling, fastest attack
            vgm.write(port, 0x60 + c + kSounding, 0x00);      // no AM, no first decay
            vgm.write(port, 0x70 + c + kSounding, 0x00);      // no second decay
            vgm.write(port, 0x80 + c + kSounding, 0x0F);      // sustain at the top
            vgm.write(port, 0x90 + c + kSounding, 0x00);      // no SSG-EG
            vgm.write(kPort0, kKeyOnRegister, kFourthOperatorKey | keyOnChannel(voice));
        }
    }

    VoicePlayed play(int voice, const VoiceTarget& target, VgmWriter& vgm) override
    {
        State& state = state_[static_cast<std::size_t>(voice)];
        const std::uint8_t port = portOf(voice);
        const auto c = static_cast<std::uint8_t>(voice % 3);
        VoicePlayed played;
        int tl = kSilentTl;
        if (target.sounds) {
            const int wanted = kHeadroomTl + static_cast<int>(std::lround(-target.decibels / kTlStepDb));
            const std::optional<Pitch> pitch = pitchFor(target.hz);
            if (!pitch) {
                played.adjustment = Adjustment::PitchMuted;
            } else if (wanted >= kSilentTl) {
                played.adjustment = Adjustment::BelowFloor;
            } else {
                tl = wanted;
                setPitch(*pitch, state, port, c, vgm);
                played.sounds = true;
                played.hz = hzOf(*pitch);
                played.decibels = -(tl - kHeadroomTl) * kTlStepDb;
            }
        }
        if (tl != state.tl) {
            vgm.write(port, 0x40 + c + kSounding, static_cast<std::uint8_t>(tl));
            state.tl = tl;
        }
        return played;
    }

private:
    struct State {
        int tl = kSilentTl;
        Pitch pitch{1, 0, 0};
        bool pitchWritten = false;
    };

    static std::uint8_t portOf(int voice) { return voice < 3 ? kPort0 : kPort1; }
    static std::uint8_t keyOnChannel(int voice) { return static_cast<std::uint8_t>(voice < 3 ? voice : voice + 1); }

    // The chip's sample rate: one output per 144 clocks.
    double rate() const { return clock_ / 144.0; }

    double hzOf(const Pitch& p) const { return p.fnum * std::ldexp(rate(), p.block - 21) * p.multiple; }

    // The lowest block that holds the pitch (the finest steps: within about a cent), with
    // multiple 1, or 2 above what block 7 reaches.
    std::optional<Pitch> pitchFor(double hz) const
    {
        for (std::uint8_t multiple = 1; multiple <= 2; ++multiple)
            for (std::uint8_t block = 0; block < 8; ++block) {
                const double fnum = hz / (std::ldexp(rate(), block - 21) * multiple);
                if (fnum < kMaxFnum + 0.5)
                    return Pitch{multiple, block, static_cast<std::uint16_t>(std::max(1L, std::lround(fnum)))};
            }
        return std::nullopt;
    }

    // The multiple first; then the block and F-number, high byte before low. The chip holds
    // the high byte in one latch shared by all six channels and hands it to a channel when that
    // channel's low byte is written, so a low byte never goes alone: it would take whatever
    // high byte another channel wrote last.
    static void setPitch(const Pitch& p, State& state, std::uint8_t port, std::uint8_t c, VgmWriter& vgm)
    {
        if (p.multiple != state.pitch.multiple)
            vgm.write(port, 0x30 + c + kSounding, p.multiple);
        if (!state.pitchWritten || p.block != state.pitch.block || p.fnum != state.pitch.fnum) {
            vgm.write(port, 0xA4 + c, static_cast<std::uint8_t>(p.block << 3 | p.fnum >> 8));
            vgm.write(port, 0xA0 + c, static_cast<std::uint8_t>(p.fnum & 0xFF));
        }
        state.pitch = p;
        state.pitchWritten = true;
    }

    std::uint32_t clock_;
    std::array<State, kVoiceCount> state_{};
};

} // namespace

extern const ChipModel kYm2612Model = {
    .name = "ym2612",
    .displayName = "YM2612",
    .fileSuffix = ".ym2612.vgm",
    .defaultClock = 7670453, // NTSC
    .startWrites = 3 + kVoiceCount * 13,
    .maxWritesPerFrame = kVoiceCount * 4, // multiple, high byte, low byte, total level
    .renderedLoudest = 3180.0,            // TL 6 in libgme 0.6.3: 3187 at 440 Hz, 3155 at 3 kHz
    // libgme's YM2612 path (the chip's write buffer and pipeline, two resamplers) sounds a
    // register write about this much later; measured with a voice that starts mid-file.
    .renderLatency = 20,
    .make = [](const ChipOptions& options) -> std::unique_ptr<Chip> { return std::make_unique<Ym2612>(options); },
};

} // namespace quillwave::chips
