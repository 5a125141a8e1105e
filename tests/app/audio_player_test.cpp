/*
 * Qt tests for AudioPlayer, played through test::BufferAudioOutput, which makes a sink and records
 * each sample pulled from it. A test pulls samples from that sink in chunks, the way an audio
 * device would. It then calls poll() so the player takes note of its progress. The played samples
 * are compared with slices of ramp tracks. The tests cover playing to the end and starting over,
 * switching between the Original and Preview tracks at the same position, replacing a track while
 * it plays, seeking with clamping, and what happens when the output has no device or refuses the
 * stream.
 */
#include <QSignalSpy>
#include <QtTest>
#include <numeric>

#include "app/audio_player.h"
#include "support/buffer_audio_output.h"

using namespace quillwave;
using app::AudioPlayer;
using Track = AudioPlayer::Track;

namespace {

// Samples that tell where they came from: the original counts up, the preview down.
app::PcmSamples ramp(int count, int step)
{
    // Sample i is (i × step) % 30000, which keeps every value inside int16. With step 3, sample
    // 10006 is 30018 % 30000 = 18. With step -1, sample 5 is -5.
    auto samples = std::make_shared<std::vector<std::int16_t>>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        (*samples)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i * step) % 30000);
    return samples;
}

// Copies samples from..to-1 of the track, which is how the expected played samples are built.
std::vector<std::int16_t> slice(const app::PcmSamples& s, int from, int to)
{
    return {s->begin() + from, s->begin() + to};
}

// Returns a followed by b. Nested calls spell out a sequence that crosses tracks.
std::vector<std::int16_t> joined(std::vector<std::int16_t> a, const std::vector<std::int16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

class AudioPlayerTest : public QObject {
    Q_OBJECT

private slots:
    // 10007 is not a multiple of the 1000-sample pulls, so the last pull is short.
    void theSinkGetsExactlyTheTrackAndPlayingEndsWithIt()
    {
        test::BufferAudioOutput output;
        AudioPlayer player(output, 48000);
        const app::PcmSamples original = ramp(10007, 3);
        player.setSamples(Track::Original, original);
        QSignalSpy playing(&player, &AudioPlayer::playingChanged);
        QVERIFY(player.canPlay());
        QVERIFY(player.play());
        QCOMPARE(output.sampleRate, 48000);
        // The loop also ends if the output no longer holds a sink. poll() after each pull lets the
        // player see how far the sink has got.
        while (output.sink != nullptr && output.sink->pull(1000) > 0)
            player.poll();
        // One more poll() after the last pull lets the player notice the end of the track.
        player.poll();
        QCOMPARE(output.playedSamples(), *original);
        QVERIFY(!player.isPlaying());
        // There are two changes to playing: one when play() starts and one when the track runs
        // out. The second carries false.
        QCOMPARE(playing.count(), 2);
        QCOMPARE(playing.at(1).at(0).toBool(), false);
        // At the end, the position equals the track's length.
        QCOMPARE(player.position(), std::int64_t{10007});

        // Played to the end, it starts over.
        QVERIFY(player.play());
        // The stream starts again from position 0, so 10 pulled samples put the position at 10.
        output.sink->pull(10);
        player.poll();
        QCOMPARE(player.position(), std::int64_t{10});
    }

    void switchingTracksGoesOnFromTheSameFrame()
    {
        test::BufferAudioOutput output;
        AudioPlayer player(output, 44100);
        const app::PcmSamples original = ramp(5000, 1);
        const app::PcmSamples preview = ramp(5000, -1);
        player.setSamples(Track::Original, original);
        player.setSamples(Track::Preview, preview);
        QVERIFY(player.play());
        output.sink->pull(1000);
        player.select(Track::Preview);
        output.sink->pull(500);
        // The position keeps counting across the switch: 1000 samples from Original plus 500 from
        // Preview.
        QCOMPARE(player.position(), std::int64_t{1500});
        player.select(Track::Original);
        output.sink->pull(10);
        QCOMPARE(output.playedSamples(),
                 joined(joined(slice(original, 0, 1000), slice(preview, 1000, 1500)), slice(original, 1500, 1510)));
        // Each track change in this test happens inside that single stream.
        QCOMPARE(output.sinksMade, 1); // one stream throughout
    }

    void aReplacedTrackPlaysOnInPlace()
    {
        // A re-rendered preview (a voice muted) swaps in under the running stream.
        test::BufferAudioOutput output;
        AudioPlayer player(output, 44100);
        const app::PcmSamples first = ramp(3000, 1);
        const app::PcmSamples second = ramp(3000, 7);
        player.setSamples(Track::Preview, first);
        player.select(Track::Preview);
        QVERIFY(player.play());
        output.sink->pull(100);
        // The replacement takes effect at the current position, 100, not at the start of the new
        // samples.
        player.setSamples(Track::Preview, second);
        output.sink->pull(100);
        QCOMPARE(output.playedSamples(), joined(slice(first, 0, 100), slice(second, 100, 200)));
    }

    void seekingMovesThePositionPlayingOrNot()
    {
        test::BufferAudioOutput output;
        AudioPlayer player(output, 44100);
        const app::PcmSamples original = ramp(20000, 1);
        player.setSamples(Track::Original, original);
        QSignalSpy moved(&player, &AudioPlayer::positionChanged);

        // A seek while stopped emits positionChanged at once with the new position.
        player.seek(4000); // stopped: playing starts there
        QCOMPARE(player.position(), std::int64_t{4000});
        QCOMPARE(moved.last().at(0).toLongLong(), qint64{4000});
        QVERIFY(player.play());
        output.sink->pull(100);
        QCOMPARE(player.position(), std::int64_t{4100});

        player.seek(15000); // playing: goes on from there at once
        QVERIFY(player.isPlaying());
        QCOMPARE(player.position(), std::int64_t{15000});
        output.sink->pull(50);
        player.poll();
        // poll() runs before the last positionChanged value is read. It reports 15000 plus the 50
        // samples pulled since the seek.
        QCOMPARE(moved.last().at(0).toLongLong(), qint64{15050});
        QCOMPARE(output.playedSamples(), joined(slice(original, 4000, 4100), slice(original, 15000, 15050)));

        // Seeks are clamped to the range from 0 to the track's length, 20000 here.
        player.seek(-5); // clamped to the track
        QCOMPARE(player.position(), std::int64_t{0});
        player.seek(99999);
        QCOMPARE(player.position(), std::int64_t{20000});
    }

    // Two ways to fail: no device at all, or a device that does not start the stream.
    void withoutAnOutputNothingPlays_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("startable");
        QTest::newRow("no output device") << false << true;
        QTest::newRow("the device refuses the stream") << true << false;
    }

    void withoutAnOutputNothingPlays()
    {
        QFETCH(bool, present);
        QFETCH(bool, startable);
        test::BufferAudioOutput output;
        output.present = present;
        output.startable = startable;
        AudioPlayer player(output, 44100);
        player.setSamples(Track::Original, ramp(100, 1));
        // canPlay() reflects only whether a device is present. A device that refuses the stream
        // still reports true here, and only play() fails.
        QCOMPARE(player.canPlay(), present);
        QVERIFY(!player.play());
        QVERIFY(!player.isPlaying());
        // Without a device, no sink is even made.
        QCOMPARE(output.sinksMade, present ? 1 : 0);
        player.stop(); // harmless
        player.seek(50);
        // Seeking still moves the position when nothing can play.
        QCOMPARE(player.position(), std::int64_t{50});
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT test class is
// declared in this .cpp.
QTEST_MAIN(AudioPlayerTest)
#include "audio_player_test.moc"
