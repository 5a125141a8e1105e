/*
 * Checks the level measurement of a voice chain, the rounding of a slot-0 frequency into the
 * frequency word, and the whole level pass. The pass reads components from a ComponentStore, keyed
 * by frame, voice and slot, and writes each frame's output record. Chains are built with chainOf,
 * and measurements reuse one LevelBuffer. The pass test expects values only for the few voices
 * that were stored, and zeros everywhere else.
 */
#include <gtest/gtest.h>

#include <memory>

#include "analysis/level_pass.h"

namespace quillwave {
namespace {

// Copies the listed components into slots 0, 1, 2 and on, in list order. Every later slot keeps
// the value-initialised state that chain{} gave it. A chain with one component is a single voice
// in slot 0.
VoiceChain chainOf(std::initializer_list<Component> components)
{
    VoiceChain chain{};
    std::size_t s = 0;
    for (const Component& c : components)
        chain[s++] = c;
    return chain;
}

TEST(VoiceLevel, IsTheMeanAbsoluteValueOfTheChain)
{
    LevelBuffer buffer = makeLevelBuffer();
    struct Case {
        VoiceChain chain;
        std::int32_t level;
    };
    // Rows 2 and 5 expect the same level, which shows that a silent slot 0 changes nothing. Row 4
    // shows that components whose first field is 0 give level 0, whatever their other fields hold.
    const Case cases[] = {
        {chainOf({{1000000, 10000000, 0}}), 636440},
        {chainOf({{1000000, 6000000, 0}}), 636617},                         // close to 2 x 1000000 / pi
        {chainOf({{1000000, 10000000, 0}, {1000000, 10000000, 32768}}), 0}, // half a turn apart
        {chainOf({{0, 10000000, 0}, {0, 4400000, 100}}), 0},
        // A silent slot 0 adds nothing; the level comes from the others.
        {chainOf({{0, 0, 0}, {1000000, 6000000, 0}}), 636617},
    };
    // Every case goes through the same buffer, so a leftover value from an earlier case would show
    // up as a wrong level.
    for (const Case& c : cases)
        EXPECT_EQ(measureVoiceLevel(c.chain, buffer), c.level);
    // The buffer starts from zero for every measurement.
    EXPECT_EQ(measureVoiceLevel(cases[0].chain, buffer), 636440);
}

TEST(VoiceLevel, FrequencyWordIsSlot0RoundedToATenth)
{
    // The input is divided by 1000 and rounded half up. For example, 4400499 + 500 = 4400999 gives
    // 4400, and 4400500 + 500 = 4401000 gives 4401.
    EXPECT_EQ(voiceFrequencyE1(4400499), 4400);
    EXPECT_EQ(voiceFrequencyE1(4400500), 4401);
    EXPECT_EQ(voiceFrequencyE1(550000), 550);
    EXPECT_EQ(voiceFrequencyE1(80000000), 80000);
}

TEST(LevelPass, FillsEveryVoicePairFromTheStore)
{
    auto store = std::make_unique<ComponentStore>();
    auto records = std::make_unique<OutputRecords>();
    // Components are stored by frame, voice and slot. This one puts frame 1, voice 3 at the same
    // setting as the slot-5 component, half a turn apart, so the level comes out 0 while the
    // frequency still comes from slot 0.
    store->storeComponent(1, 3, 0, {1000000, 4400000, 0});
    store->storeComponent(1, 3, 5, {1000000, 4400000, 32768}); // cancels slot 0
    // Frame 2, voice 5 gets the same single component as the first level case, so its expected
    // level is 636440, and its frequency word is 10000000 rounded to 10000.
    store->storeComponent(2, 5, 0, {1000000, 10000000, 0});
    store->storeComponent(2, 5, 13, {0, 77770000, 0}); // later slots never give the frequency

    // The frame count is asserted so that the loops below cover exactly the frames the pass
    // writes.
    const FrameGeometry geometry = makeFrameGeometry(48000, 60, false, 1600);
    ASSERT_EQ(geometry.frameCount, 3);
    LevelBuffer buffer = makeLevelBuffer();
    NoProgress progress;
    ASSERT_TRUE(runLevelPass(geometry, *store, *records, buffer, progress));

    for (std::int32_t f = 0; f < 3; ++f)
        for (int v = 0; v < kVoiceCount; ++v) {
            // Voice v's pair is word 2v, the level, followed by word 2v + 1, the frequency. Every
            // pair with nothing stored expects 0 for both.
            const std::int32_t* w = (*records)[f].words;
            std::int32_t level = 0;
            std::int32_t frequency = 0; // an empty slot 0: (0 + 500) / 1000
            if (f == 1 && v == 3)
                frequency = 4400;
            if (f == 2 && v == 5) {
                level = 636440;
                frequency = 10000;
            }
            EXPECT_EQ(w[2 * v], level) << f << "/" << v;
            EXPECT_EQ(w[2 * v + 1], frequency) << f << "/" << v;
        }
    // Words 12 to 15, past the voice pairs, stay zero in a frame the pass has filled.
    for (int word = 12; word < 16; ++word)
        EXPECT_EQ((*records)[2].words[word], 0);
}

} // namespace
} // namespace quillwave
