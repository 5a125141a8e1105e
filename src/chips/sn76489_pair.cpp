// Two SN76489s: six square tones, voice v on chip v / 3, tone channel v mod 3; the noise
// channels stay silent. Pitch by the 10-bit period N = clock / (32 f), level by attenuation
// in 2 dB steps, 15 being off.
#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/frame_geometry.h"
#include "chips/chip.h"

namespace quillwave::chips {
namespace {

constexpr std::array<std::uint8_t, 2> kChipCommand = {0x50, 0x30}; // first and second chip
constexpr int kMaxPeriod = 1023;
constexpr int kOff = 15;
constexpr double kStepDb = 2.0;
// Six voices in phase at the loudest level stay inside libgme's 16-bit output two steps down
// (one voice at attenuation 0 peaks at 8012 there; six at 2, 4 dB down, at 29300).
constexpr int kHeadroom = 2;

class Sn76489Pair final : public Chip {
public:
    explicit Sn76489Pair(const ChipOptions& options) : clock_(options.clock), low_(options.low) {}

    void describe(VgmWriter& vgm) const override
    {
        vgm.setHeaderWord32(vgm_header::kSn76489Clock, clock_ | vgm_header::kDualChip);
        vgm.setHeaderWord16(vgm_header::kSn76489Feedback, 0x0003); // the SN76489's noise taps
        vgm.setHeaderByte(vgm_header::kSn76489ShiftWidth, 15);
        vgm.setHeaderByte(vgm_header::kSn76489Flags, 0x00);
    }

    void start(VgmWriter& vgm) override
    {
        for (std::uint8_t command : kChipCommand)
            for (std::uint8_t channel = 0; channel < 4; ++channel)
                vgm.write(command, attenuationByte(channel, kOff));
    }

    VoicePlayed play(int voice, const VoiceTarget& target, VgmWriter& vgm) override
    {
        State& state = state_[static_cast<std::size_t>(voice)];
        const std::uint8_t command = kChipCommand[static_cast<std::size_t>(voice / 3)];
        const auto channel = static_cast<std::uint8_t>(voice % 3);
        VoicePlayed played;
        int attenuation = kOff;
        if (target.sounds) {
            const int wanted = kHeadroom + static_cast<int>(std::lround(-target.decibels / kStepDb));
            double hz = target.hz;
            int octaves = 0;
            while (low_ == LowNotes::Octave && periodFor(hz) > kMaxPeriod) {
                hz *= 2.0;
                ++octaves;
            }
            const long period = periodFor(hz);
            if (period > kMaxPeriod || period < 1) {
                played.adjustment = Adjustment::PitchMuted;
            } else if (wanted >= kOff) {
                played.adjustment = Adjustment::BelowFloor;
            } else {
                attenuation = wanted;
                if (period != state.period) {
                    vgm.write(command, static_cast<std::uint8_t>(0x80 | channel << 5 | (period & 0x0F)));
                    vgm.write(command, static_cast<std::uint8_t>(period >> 4));
                    state.period = static_cast<int>(period);
                }
                played.sounds = true;
                played.hz = clock_ / (32.0 * static_cast<double>(period));
                played.decibels = -(attenuation - kHeadroom) * kStepDb;
                if (octaves > 0)
                    played.adjustment = Adjustment::RaisedOctaves;
            }
        }
        if (attenuation != state.attenuation) {
            vgm.write(command, attenuationByte(channel, attenuation));
            state.attenuation = attenuation;
        }
        return played;
    }

private:
    struct State {
        int period = 0; // none written yet
        int attenuation = kOff;
    };

    static std::uint8_t attenuationByte(std::uint8_t channel, int attenuation)
    {
        return static_cast<std::uint8_t>(0x90 | channel << 5 | attenuation);
    }

    long periodFor(double hz) const { return std::lround(clock_ / (32.0 * hz)); }

    std::uint32_t clock_;
    LowNotes low_;
    std::array<State, kVoiceCount> state_{};
};

} // namespace

extern const ChipModel kSn76489PairModel = {
    .name = "sn76489x2",
    .displayName = "SN76489×2",
    .fileSuffix = ".sn76489x2.vgm",
    .defaultClock = 3579545,
    .startWrites = 8,
    .maxWritesPerFrame = kVoiceCount * 3, // two period bytes, the attenuation
    // Attenuation 2 in libgme 0.6.3: 4169 at 440 Hz, 3915 at 3 kHz, where the band-limited edges
    // take some of the square's mean; the middle of the two.
    .renderedLoudest = 4040.0,
    .renderLatency = 0,
    .make = [](const ChipOptions& options) -> std::unique_ptr<Chip> { return std::make_unique<Sn76489Pair>(options); },
};

} // namespace quillwave::chips
