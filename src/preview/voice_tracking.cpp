#include "preview/voice_tracking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace quillwave::preview {
namespace {

constexpr double kNoPitch = -1.0;
// What it costs to start a sound on a voice that has sounded nothing yet (in moveCost's units):
// half a jump, so a new sound goes to a free voice rather than pushing a tracked one aside.
constexpr double kFreshVoice = 5.0;

bool sounds(std::int32_t level, std::int32_t frequencyE1) { return level > 0 && frequencyE1 > 0; }

double centsOf(std::int32_t frequencyE1) { return 1200.0 * std::log2(frequencyE1 / 10.0); }

// What moving a voice by `cents` costs. A move of more than a semitone (a jump) costs more
// than six voices' smaller moves together, so the fewest jumps win; then the smaller jumps,
// then the smaller moves.
double moveCost(double cents) { return cents <= 100.0 ? cents / 100.0 : 10.0 + cents / 1200.0; }

using Order = std::array<int, kVoiceCount>;

// Every order of the six voices, the identity first, so that ties keep the file's order.
const std::vector<Order>& allOrders()
{
    static const std::vector<Order> orders = [] {
        std::vector<Order> all;
        Order order;
        std::iota(order.begin(), order.end(), 0);
        do
            all.push_back(order);
        while (std::next_permutation(order.begin(), order.end()));
        return all;
    }();
    return orders;
}

} // namespace

ParameterFile trackVoices(const ParameterFile& file)
{
    ParameterFile tracked = file;
    // The last pitch each output voice sounded, in cents; it carries over silent frames.
    std::array<double, kVoiceCount> last;
    last.fill(kNoPitch);
    for (std::int32_t f = 0; f < file.frameCount(); ++f) {
        // cost[v][p]: pair p of the frame on voice v.
        std::array<std::array<double, kVoiceCount>, kVoiceCount> cost{};
        std::array<double, kVoiceCount> pitch{};
        for (int p = 0; p < kVoiceCount; ++p) {
            const bool on = sounds(file.level(f, p), file.frequencyE1(f, p));
            pitch[static_cast<std::size_t>(p)] = on ? centsOf(file.frequencyE1(f, p)) : kNoPitch;
            for (int v = 0; v < kVoiceCount; ++v) {
                const double before = last[static_cast<std::size_t>(v)];
                cost[static_cast<std::size_t>(v)][static_cast<std::size_t>(p)] =
                    !on                  ? 0.0
                    : before == kNoPitch ? kFreshVoice
                                         : moveCost(std::abs(pitch[static_cast<std::size_t>(p)] - before));
            }
        }
        const Order* best = nullptr;
        double bestCost = 0.0;
        for (const Order& order : allOrders()) {
            double sum = 0.0;
            for (int v = 0; v < kVoiceCount && (best == nullptr || sum < bestCost); ++v)
                sum += cost[static_cast<std::size_t>(v)][static_cast<std::size_t>(order[static_cast<std::size_t>(v)])];
            if (best == nullptr || sum < bestCost) {
                best = &order;
                bestCost = sum;
            }
        }
        const FrameRecord& from = file.frames[static_cast<std::size_t>(f)];
        FrameRecord& to = tracked.frames[static_cast<std::size_t>(f)];
        for (int v = 0; v < kVoiceCount; ++v) {
            const int p = (*best)[static_cast<std::size_t>(v)];
            to.words[2 * v] = from.words[2 * p];
            to.words[2 * v + 1] = from.words[2 * p + 1];
            if (pitch[static_cast<std::size_t>(p)] != kNoPitch)
                last[static_cast<std::size_t>(v)] = pitch[static_cast<std::size_t>(p)];
        }
    }
    return tracked;
}

std::int64_t semitoneJumps(const ParameterFile& file)
{
    std::int64_t jumps = 0;
    for (std::int32_t f = 1; f < file.frameCount(); ++f)
        for (int v = 0; v < kVoiceCount; ++v)
            if (sounds(file.level(f, v), file.frequencyE1(f, v)) &&
                sounds(file.level(f - 1, v), file.frequencyE1(f - 1, v)) &&
                std::abs(centsOf(file.frequencyE1(f, v)) - centsOf(file.frequencyE1(f - 1, v))) > 100.0)
                ++jumps;
    return jumps;
}

} // namespace quillwave::preview
