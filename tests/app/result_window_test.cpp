/*
 * Drives the result window end to end over a converted two-second tone written to a temporary
 * directory. It checks the window's texts in Japanese and English, playback through a buffer audio
 * output, seeking and zooming the picture, previews with muted voices and chip models, scoring,
 * export, and missing or mismatched recordings and parameter files. Each case builds a
 * ConvertedTone, whose open() makes a window over its files and output and waits for loading to
 * finish. Expected audio, figures and files come from calling the library's renderers, scorers and
 * exporters directly, so the window must match them sample for sample or byte for byte. The
 * helpers grab the view's viewport and read pixels or labels back.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "app/audio_player.h"
#include "app/preview_score.h"
#include "app/preview_track.h"
#include "app/result_view.h"
#include "app/result_window.h"
#include "app/result_windows.h"
#include "draw/colour_scale.h"
#include "draw/plot_painter.h"
#include "output/wave_writer.h"
#include "preview/export.h"
#include "preview/render.h"
#include "chips/chip_render.h"
#include "score/score.h"
#include "support/buffer_audio_output.h"
#include "support/test_support.h"
#include "window_texts.h"

using namespace quillwave;
using app::ResultView;
using app::ResultWindow;

namespace {

// A result of two seconds of tone at 44100 Hz, and a parameter file of its 121 frames with
// two voices: 440 Hz as loud as the tone, and 880 Hz, quieter, in the second half.
struct ConvertedTone {
    // Builds both files on disk and keeps the parameters in memory too, so expected output can be
    // made without reading tone.dat back.
    ConvertedTone()
    {
        test::WaveSpec wave;
        // 88200 samples at 44100 Hz: two seconds of a 440 Hz sine at amplitude 8000.
        wave.samples = test::sineSamples(88200, 44100, {{440.0, 8000.0}});
        test::writeFile(dir / "tone.wav", test::makeWave(wave));
        parameters.frames.resize(121);
        for (int f = 0; f < 121; ++f) {
            // Each voice takes a level word and then a frequency word in tenths of a hertz: 4400
            // is 440 Hz and 8800 is 880 Hz, as the readouts below show them.
            std::int32_t* words = parameters.frames[static_cast<std::size_t>(f)].words;
            // Integer arithmetic, evaluated left to right: 8000·2·256 = 4096000, /314 = 13044,
            // ·100 = 1304400, well within 32 bits.
            words[0] = 8000 * 2 * 256 / 314 * 100;
            words[1] = 4400;
            // Voice 1's level is zero for frames 0 to 59 and 1500·256 = 384000 from frame 60,
            // which at 735 samples a frame starts at sample 44100, one second in.
            words[2] = f >= 60 ? 1500 * 256 : 0;
            words[3] = 8800;
            for (int v = 2; v < 6; ++v)
                words[2 * v + 1] = 550; // silent at 55 Hz, as a conversion writes it
        }
        // 122 records of 64 bytes: the 121 frames are copied in as they lie in memory, and the
        // last record stays zero but for one byte.
        std::vector<std::uint8_t> dat(122 * 64, 0);
        std::memcpy(dat.data(), parameters.frames.data(), 121 * 64);
        dat[121 * 64 + 60] = 60;
        test::writeFile(dir / "tone.dat", dat);
        // The first path is the recording and the second the parameter file; cases change or clear
        // the recording before open().
        files = {(dir / "tone.wav").string(), (dir / "tone.dat").string()};
    }

    // What `render` of the command line makes of tone.dat at the tone's rate.
    std::vector<std::int16_t> rendered(std::initializer_list<int> muted = {}) const
    {
        // Renders the in-memory parameters at the recording's rate; each index in `muted` silences
        // that voice, as a voice toggle does.
        preview::RenderSettings settings;
        settings.sampleRate = 44100;
        for (int v : muted)
            settings.muted[static_cast<std::size_t>(v)] = true;
        return preview::renderPreview(parameters, settings).samples;
    }

    std::unique_ptr<ResultWindow> open()
    {
        // The window plays into this fixture's BufferAudioOutput, so cases can pull and inspect
        // exactly what it played.
        auto window = std::make_unique<ResultWindow>(files, output);
        // Closing must not delete the window, since the returned unique_ptr owns it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // Cases inspect data() and the controls at once, so the load must be complete before the
        // window is handed back.
        window->waitUntilLoaded();
        return window;
    }

    // Declared before the other members and built first, so the directory exists before the
    // constructor writes into it.
    test::TempDir dir;
    ParameterFile parameters;
    app::ResultFiles files;
    // Stands in for the audio device: cases read its present flag, the sinks it made and the
    // samples pulled from it.
    test::BufferAudioOutput output;
};

std::vector<std::int16_t> slice(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    // Half-open range [from, to), used to splice the expected playback from pieces of different
    // sources.
    return {s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to)};
}

std::vector<std::int16_t> joined(std::vector<std::int16_t> a, const std::vector<std::int16_t>& b)
{
    // `a` is taken by value, so appending leaves the caller's vector untouched.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string fileText(const std::filesystem::path& path)
{
    // Byte for byte as text, to compare with the string the exporters return.
    const std::vector<std::uint8_t> bytes = test::readFile(path);
    return {bytes.begin(), bytes.end()};
}

// Answers the next modal box or dialog with `answer` once it shows.
template <typename Widget>
void whenShown(std::function<void(Widget*)> answer)
{
    // Queued on the event loop, the answer runs once the modal widget's own loop is processing
    // events, after the call that opened it has blocked. A failed QVERIFY here returns only from
    // the lambda, so it is recorded but the case goes on.
    QTimer::singleShot(0, [answer] {
        auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        QVERIFY(widget != nullptr);
        answer(widget);
    });
}

// The plot's own drawing of what the view shows, at the view's size and pixel ratio.
QImage plotOf(const ResultView& view, const ResultWindow& window)
{
    const qreal ratio = view.viewport()->devicePixelRatioF();
    // Sized in device pixels and tagged with the ratio, so painting in logical coordinates covers
    // the image as it covers the viewport.
    QImage image(view.viewport()->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    draw::PlotStyle style;
    style.font = view.font();
    // A copy, so clearing the title leaves the window's scene as it was.
    draw::PlotScene scene = window.data().scene;
    scene.title.clear(); // the window's title bar names the files
    // Same rectangle, font and visible span as the view, so both draw the same layout.
    draw::drawPlot(painter, draw::PlotLayout(QRectF(view.viewport()->rect()), style.font), scene, view.firstVisible(),
                   view.lastVisible(), style);
    return image;
}

// Device pixels inside the plot area (its border and the playhead's column left out) where the
// view's picture and the plot's drawing differ.
int differingPixels(ResultView& view, const ResultWindow& window)
{
    const QImage plot = plotOf(view, window);
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    // One pixel in on every side leaves out the plot area's border.
    const QRect area = view.plotArea().adjusted(1, 1, -1, -1);
    const int playhead = static_cast<int>(std::lround(view.xAt(view.playhead())));
    int differing = 0;
    // Scans in device pixels; any pixel within two logical pixels of the playhead is skipped,
    // since the view draws the playhead and the plot does not.
    for (int y = static_cast<int>(area.top() * ratio); y < static_cast<int>((area.bottom() + 1) * ratio); ++y)
        for (int x = static_cast<int>(area.left() * ratio); x < static_cast<int>((area.right() + 1) * ratio); ++x)
            if (std::abs(x / ratio - playhead) > 2 && shown.pixel(x, y) != plot.pixel(x, y))
                ++differing;
    return differing;
}

// Rows (in view coordinates) of the column at `seconds` drawn in a voice's hue (a quiet voice's
// track is drawn translucent, so its colour mixes with what lies below).
std::vector<double> trackRows(ResultView& view, int voice, double seconds)
{
    const QImage shown = view.viewport()->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    // Column in device pixels; a pixel counts when its saturation is above 150 and its hue within
    // 8 of the voice's colour.
    const int x = static_cast<int>(std::lround(view.xAt(seconds) * ratio));
    std::vector<double> rows;
    for (int y = 0; y < shown.height(); ++y)
        if (const QColor c = shown.pixel(x, y);
            c.hsvSaturation() > 150 && std::abs(c.hsvHue() - draw::voiceColour(voice).hsvHue()) < 8)
            rows.push_back(y / ratio);
    return rows;
}

// The pointer moved over the view, sent straight to it (the screen's edge cannot get between).
void hover(ResultView& view, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, {}, {});
    // Delivered at once, so the readout has changed by the time the caller reads it.
    QApplication::sendEvent(view.viewport(), &move);
}

QPoint pointAt(const ResultView& view, double seconds)
{
    const QRect area = view.plotArea();
    // The time's x at the plot area's middle row, inside the area wherever the frequencies lie.
    return {static_cast<int>(std::lround(view.xAt(seconds))), area.center().y()};
}

// Whether voice `voice`'s colour is drawn above the plot area, where the legend is.
bool legendShows(ResultView& view, int voice)
{
    const QImage shown = view.viewport()->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    // Stops two device pixels above the plot area, so the plot's own tracks cannot count as the
    // legend.
    for (int y = 0; y < static_cast<int>(view.plotArea().top() * ratio) - 2; ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (const QColor c = shown.pixel(x, y);
                c.hsvSaturation() > 150 && std::abs(c.hsvHue() - draw::voiceColour(voice).hsvHue()) < 8)
                return true;
    return false;
}

bool statusSays(const ResultWindow& window, const char* text)
{
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->text() == QString::fromUtf8(text))
            return true;
    return false;
}

// What an export says: empty when the file was written.
QString exportText(ResultWindow& window, app::ResultExportKind kind, const QString& path)
{
    // The returned result's message is empty when the file was written.
    return QString::fromStdString(window.exportTo(kind, path).message());
}

QString rectText(const QRect& r)
{
    // For failure messages.
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every control lies whole within the window, and none covers another.
bool allControlsInReach(const ResultWindow& window)
{
    // The named controls, the six voice toggles, then every push button not already listed.
    QList<QWidget*> controls = {window.playButton(), window.originalChoice(), window.previewChoice(),
                                window.exportButton(), window.view()};
    for (int v = 0; v < 6; ++v)
        controls << window.voiceToggle(v);
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (!controls.contains(button))
            controls << button; // ＋ and −
    QList<QRect> placed;
    for (QWidget* control : controls) {
        // Position mapped into the window's coordinates, so nested controls are all compared in
        // one space.
        const QRect at(control->mapTo(&window, QPoint(0, 0)), control->size());
        // A hidden control counts as out of reach, like one that sticks out of the window.
        if (!control->isVisible() || !window.rect().contains(at)) {
            qWarning() << control << at << "outside" << window.rect();
            return false;
        }
        // Each control is checked against those placed before it, so every pair is compared once.
        for (const QRect& other : placed)
            if (other.intersects(at)) {
                qWarning() << control << at << "covers" << other;
                return false;
            }
        placed << at;
    }
    return true;
}

} // namespace

// Each slot makes its own ConvertedTone and window, so no case depends on another's state.
class ResultWindowTest : public QObject {
    Q_OBJECT

private slots:
    void theTitleNamesTheParameterFile()
    {
        // Only the base name of the parameter file appears, whether the path is absolute or
        // relative with a space.
        QCOMPARE(app::resultWindowTitle("/home/user/voice.dat"), QStringLiteral("voice.dat - Quillwave"));
        QCOMPARE(app::resultWindowTitle("relative name.dat"), QStringLiteral("relative name.dat - Quillwave"));
    }

    void theControlsSpeakJapanese()
    {
        ConvertedTone r;
        auto w = r.open();
        // No Speaking object here, so the window uses Japanese; every voice toggle starts checked,
        // and the original is chosen.
        QCOMPARE(w->windowTitle(), QStringLiteral("tone.dat - Quillwave"));
        QCOMPARE(w->playButton()->text(), QStringLiteral("再生"));
        QCOMPARE(w->originalChoice()->text(), QStringLiteral("原音"));
        QCOMPARE(w->previewChoice()->text(), QStringLiteral("プレビュー"));
        QCOMPARE(w->exportButton()->text(), QStringLiteral("書き出し…"));
        for (int v = 0; v < 6; ++v) {
            QCOMPARE(w->voiceToggle(v)->text(), QStringLiteral("音%1").arg(v));
            QVERIFY(w->voiceToggle(v)->isChecked());
        }
        QVERIFY(w->originalChoice()->isChecked());
        QVERIFY(!w->isModal());
    }

    // The controls, the picture's labels, the readout, the export dialog and the messages.
    void theWindowSpeaksEnglishWhenAskedTo()
    {
        // Held for the whole case, so the window opened below and its dialogs and messages all use
        // English.
        const test::Speaking english(Language::English);
        ConvertedTone r;
        auto w = r.open();
        QCOMPARE(w->playButton()->text(), QStringLiteral("Play"));
        QCOMPARE(w->playButton()->toolTip(), QStringLiteral("Play and stop (Space)"));
        QCOMPARE(w->originalChoice()->text(), QStringLiteral("Original"));
        QCOMPARE(w->previewChoice()->text(), QStringLiteral("Preview"));
        QCOMPARE(w->exportButton()->text(), QStringLiteral("Export…"));
        for (int v = 0; v < 6; ++v)
            QCOMPARE(w->voiceToggle(v)->text(), QStringLiteral("Voice %1").arg(v));
        // A second click stops playing again, so the case does not leave a playing window behind.
        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        QCOMPARE(w->playButton()->text(), QStringLiteral("Stop"));
        QTest::mouseClick(w->playButton(), Qt::LeftButton);

        const draw::PlotStyle style = w->view()->plotStyle();
        QCOMPARE(style.timeAxis, QStringLiteral("Time (s)"));
        QCOMPARE(style.frequencyAxis, QStringLiteral("Frequency (Hz)"));
        QCOMPARE(style.voiceName, QStringLiteral("Voice %1"));

        ResultView& view = *w->view();
        // At 1.5 s voice 1 sounds, and 900 Hz lies nearest its 880 Hz track; its level is the
        // 384000 set from frame 60.
        hover(view, QPoint(static_cast<int>(std::lround(view.xAt(1.5))),
                           static_cast<int>(std::lround(view.mapping().y(900.0)))));
        const QString readout = w->readout()->text();
        QVERIFY2(QRegularExpression("^1\\.(49|50)\\d s   \\d+\\.\\d Hz \\(A5 [+-]\\d+ cents\\)   nearest: voice 1, "
                                    "880\\.0 Hz, level 384000$")
                     .match(readout)
                     .hasMatch(),
                 qPrintable(readout));

        QStringList filters;
        QString title;
        // Armed before the click: the click opens the file dialog modally and returns only after
        // the dialog is rejected.
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            dialog->reject();
        });
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Export"));
        QCOMPARE(filters,
                 (QStringList{"Preview audio (*.wav)", "CSV (*.csv)", "JSON (*.json)", "Picture PNG (*.png)",
                              "Picture SVG (*.svg)", "YM2612 VGM (*.vgm *.vgz)", "SN76489×2 VGM (*.vgm *.vgz)"}));

        // exportTo shows a modal message box when it fails, so the answer is queued first.
        whenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            box->accept();
        });
        // Exporting over the parameter file itself is refused.
        QCOMPARE(exportText(*w, app::ResultExportKind::Csv, QString::fromStdString(r.files.outputPath)),
                 QStringLiteral("Cannot export over the recording or its parameter file"));
        QCOMPARE(title, QStringLiteral("Export"));
        whenShown<QMessageBox>([](QMessageBox* box) { box->accept(); });
        QCOMPARE(
            exportText(*w, app::ResultExportKind::Json, QString::fromStdString((r.dir / "no/such/dir.json").string())),
            QStringLiteral("Could not create the file"));
        // A successful export leaves a status label naming only the file, not its directory.
        exportText(*w, app::ResultExportKind::Json, QString::fromStdString((r.dir / "out.json").string()));
        QStringList said;
        for (QLabel* label : w->findChildren<QLabel*>())
            said << label->text();
        QVERIFY2(said.contains(QStringLiteral("Exported: out.json")), qPrintable(said.join(", ")));
    }

    void withoutItsFilesTheWindowSaysWhyInEnglish()
    {
        const test::Speaking english(Language::English);
        ConvertedTone r;
        // Without the parameter file and without an output, each control's tooltip gives its own
        // reason.
        std::filesystem::remove(r.dir / "tone.dat");
        r.output.present = false;
        auto w = r.open();
        QCOMPARE(w->playButton()->toolTip(), QStringLiteral("Cannot play: no audio output was found"));
        QCOMPARE(w->previewChoice()->toolTip(), QStringLiteral("Could not read the parameter file"));

        // A second window, whose recording path does not exist; the first stays open alongside it.
        r.files.inputPath = (r.dir / "gone.wav").string();
        auto gone = r.open();
        QStringList said;
        for (QLabel* label : gone->findChildren<QLabel*>())
            said << label->text();
        QVERIFY2(said.contains(QStringLiteral("Could not read the recording: File not found")),
                 qPrintable(said.join(", ")));
    }

    // With its recording, without one, and with a recording that is not its own: the notes
    // under the picture are whole too.
    void everyTextFitsInEitherLanguage_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("recording");
        // Six rows, two languages by three recordings; an empty name means no recording and is
        // labelled so in the row name.
        for (const auto& [name, language] : {std::pair{"Japanese", Language::Japanese}, {"English", Language::English}})
            for (const char* recording : {"tone.wav", "", "a-recording-of-another-length.wav"})
                QTest::addRow("%s, %s", name, *recording ? recording : "no recording") << language << recording;
    }

    void everyTextFitsInEitherLanguage()
    {
        QFETCH(Language, language);
        QFETCH(QString, recording);
        const test::Speaking speaking(language);
        ConvertedTone r;
        test::WaveSpec other;
        other.samples = test::sineSamples(44100, 44100, {{440.0, 8000.0}});
        test::writeFile(r.dir / "a-recording-of-another-length.wav", test::makeWave(other));
        // An empty recording path opens the window without a recording.
        r.files.inputPath = recording.isEmpty() ? std::string() : (r.dir / recording.toStdString()).string();
        auto w = r.open();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The status text is required only in the rows without a recording.
        QVERIFY(!recording.isEmpty() ||
                statusSays(*w, language == Language::English ? "No recording: showing the six voices' tracks and the "
                                                               "preview only"
                                                             : "録音なし: 6音の軌跡とプレビューだけを表示しています"));
        // The figures arrive from the background and take their room at the next layout: a
        // text cut off for good stays so past the wait.
        QTRY_VERIFY2(test::cutOffTexts(*w).isEmpty(), qPrintable(test::cutOffTexts(*w).join(QStringLiteral(", "))));
    }

    void playStartsAndStopsAndTheButtonSaysWhich()
    {
        ConvertedTone r;
        auto w = r.open();
        QVERIFY(w->playButton()->isEnabled());
        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        QVERIFY(w->player()->isPlaying());
        // The play button's label shows what a click will do next.
        QCOMPARE(w->playButton()->text(), QStringLiteral("停止"));
        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        QVERIFY(!w->player()->isPlaying());
        QCOMPARE(w->playButton()->text(), QStringLiteral("再生"));
    }

    void withoutAnOutputThePlayControlsAreOffAndSayWhy()
    {
        ConvertedTone r;
        // With no device present, no sink may be made at all.
        r.output.present = false;
        auto w = r.open();
        for (QWidget* control : {static_cast<QWidget*>(w->playButton()), static_cast<QWidget*>(w->originalChoice()),
                                 static_cast<QWidget*>(w->previewChoice())}) {
            QVERIFY(!control->isEnabled());
            QCOMPARE(control->toolTip(), QStringLiteral("音声の出力先が見つからないため再生できません"));
        }
        // The Space shortcut must not start playing either.
        QTest::keyClick(w.get(), Qt::Key_Space);
        QVERIFY(!w->player()->isPlaying());
        QCOMPARE(r.output.sinksMade, 0);
        // The picture still seeks.
        QTest::mouseClick(w->view()->viewport(), Qt::LeftButton, {}, pointAt(*w->view(), 1.0));
        QVERIFY(std::abs(w->view()->playhead() - 1.0) < 0.01);
    }

    void aClickSeeksAndThePlayheadFollowsPlaying()
    {
        ConvertedTone r;
        auto w = r.open();
        ResultView& view = *w->view();
        // Taken from the recording: 88200 samples at 44100 Hz, not the preview's longer 121
        // frames.
        QCOMPARE(view.duration(), 2.0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointAt(view, 1.5));
        const double clicked = view.playhead();
        // 2.0 / width is the span of one pixel when two seconds fill the plot area, so the click
        // lands within a pixel.
        QVERIFY2(std::abs(clicked - 1.5) < 2.0 / view.plotArea().width(), qPrintable(QString::number(clicked)));
        // The player's position is in samples: the clicked time times 44100, rounded.
        QCOMPARE(w->player()->position(), std::llround(clicked * 44100));

        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        // 4410 samples is 0.1 s; the poll moves the playhead on by exactly that much.
        r.output.sink->pull(4410);
        w->player()->poll();
        QVERIFY(std::abs(view.playhead() - (clicked + 0.1)) < 1e-6);
        // The same samples as the input's, from the clicked place.
        const std::vector<std::int16_t> played = r.output.playedSamples();
        QCOMPARE(played.size(), std::size_t{4410});
        // The first played sample is the original's at the seek index.
        QCOMPARE(played.front(), (*w->data().original)[static_cast<std::size_t>(std::llround(clicked * 44100))]);
    }

    void zoomKeepsTheAnchorInPlaceAndScrolls()
    {
        ConvertedTone r;
        auto w = r.open();
        ResultView& view = *w->view();
        QCOMPARE(view.firstVisible(), 0.0);
        QVERIFY(std::abs(view.lastVisible() - 2.0) < 1e-9);

        const double x = view.xAt(0.5);
        // Zoom 4 about 0.5 s: 0.5 s stays within a pixel of where it was, and the span shrinks
        // from 2 s to 0.5 s.
        view.setZoom(4.0, 0.5);
        QVERIFY(std::abs(view.xAt(0.5) - x) < 1.0);
        QVERIFY(std::abs((view.lastVisible() - view.firstVisible()) - 0.5) < 0.01);

        // The wheel zooms about the pointer.
        const QPoint at = pointAt(view, 0.6);
        // One wheel notch (120) away from the user doubles the zoom from 4 to 8, keeping 0.6 s
        // under the pointer.
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        QCOMPARE(view.zoom(), 8.0);
        QVERIFY(std::abs(view.secondsAt(at.x()) - 0.6) < 0.01);

        // Scrolling to the end shows the end.
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        QVERIFY(std::abs(view.lastVisible() - 2.0) < 0.01);
        view.setZoom(0.1, 1.0); // never less than the whole
        // Zooms below 1 are raised to 1.
        QCOMPARE(view.zoom(), 1.0);
    }

    void thePreviewPlaysExactlyTheRender()
    {
        ConvertedTone r;
        auto w = r.open();
        QVERIFY(w->previewChoice()->isEnabled());
        QTest::mouseClick(w->previewChoice(), Qt::LeftButton);
        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        // Drains the sink until it is gone or gives nothing, polling after each pull so the player
        // moves on.
        while (r.output.sink != nullptr && r.output.sink->pull(10000) > 0)
            w->player()->poll();
        const std::vector<std::int16_t> expected = r.rendered();
        // 121 frames of 735 samples: 88935 samples.
        QCOMPARE(expected.size(), std::size_t{121 * 735});
        QCOMPARE(r.output.playedSamples(), expected);
    }

    void switchingBetweenOriginalAndPreviewKeepsThePlace()
    {
        ConvertedTone r;
        auto w = r.open();
        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        // 30000 samples of the original; the switch to the preview and back keeps the place, so
        // the position ends at 50100. One sink throughout shows that switching sources does not
        // reopen the output.
        r.output.sink->pull(30000);
        QTest::mouseClick(w->previewChoice(), Qt::LeftButton);
        r.output.sink->pull(20000);
        QTest::mouseClick(w->originalChoice(), Qt::LeftButton);
        r.output.sink->pull(100);
        QCOMPARE(w->player()->position(), std::int64_t{50100});
        const std::vector<std::int16_t> original(w->data().original->begin(), w->data().original->end());
        QCOMPARE(r.output.playedSamples(), joined(joined(slice(original, 0, 30000), slice(r.rendered(), 30000, 50000)),
                                                  slice(original, 50000, 50100)));
        QCOMPARE(r.output.sinksMade, 1);
    }

    void voiceTogglesMuteThePreviewWhilePlaying()
    {
        ConvertedTone r;
        auto w = r.open();
        QTest::mouseClick(w->previewChoice(), Qt::LeftButton);
        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        r.output.sink->pull(50000);
        // The toggle comes at sample 50000; waiting for the new render before pulling again makes
        // the next 20000 samples come from it.
        QTest::mouseClick(w->voiceToggle(1), Qt::LeftButton);
        QVERIFY(!w->voiceToggle(1)->isChecked());
        w->previewTrack()->waitUntilRendered();
        r.output.sink->pull(20000);
        // Voice 1 sounds from frame 60 (sample 44100) on: heard until the toggle, then gone.
        const std::vector<std::int16_t> withoutVoice1 = r.rendered({1});
        // The two renders must differ here, or the splice below would prove nothing about muting.
        QVERIFY(slice(withoutVoice1, 50000, 70000) != slice(r.rendered(), 50000, 70000));
        QCOMPARE(r.output.playedSamples(), joined(slice(r.rendered(), 0, 50000), slice(withoutVoice1, 50000, 70000)));

        // Toggled off and on before a render ends: the last state wins.
        QTest::mouseClick(w->voiceToggle(0), Qt::LeftButton);
        QTest::mouseClick(w->voiceToggle(1), Qt::LeftButton);
        QTest::mouseClick(w->voiceToggle(0), Qt::LeftButton);
        w->previewTrack()->waitUntilRendered();
        QCOMPARE(w->previewTrack()->render()->samples, r.rendered());
    }

    void choosingAChipPlaysItsRenderAndKeepsThePlace()
    {
        ConvertedTone r;
        auto w = r.open();
        // Kind indices as used below: 0 sine, 2 YM2612, 3 the SN76489 pair.
        QCOMPARE(w->previewKindChoice()->count(), 4);
        QCOMPARE(w->previewKindChoice()->itemText(0), QStringLiteral("サイン"));
        QCOMPARE(w->previewKindChoice()->itemText(1), QStringLiteral("矩形"));
        QCOMPARE(w->previewKindChoice()->itemText(2), QStringLiteral("YM2612"));
        QCOMPARE(w->previewKindChoice()->itemText(3), QStringLiteral("SN76489×2"));
        QTest::mouseClick(w->previewChoice(), Qt::LeftButton);
        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        r.output.sink->pull(30000);
        // Changed at sample 30000 while playing; the player must carry on from the same sample in
        // the chip's render.
        w->previewKindChoice()->setCurrentIndex(3);
        w->previewTrack()->waitUntilRendered();
        r.output.sink->pull(20000);
        chips::ChipSettings settings;
        settings.model = chips::findChipModel("sn76489x2");
        const std::vector<std::int16_t> chip = chips::renderChip(r.parameters, settings).audio.samples;
        QCOMPARE(chip.size(), std::size_t{121 * 735});
        QCOMPARE(r.output.playedSamples(), joined(slice(r.rendered(), 0, 30000), slice(chip, 30000, 50000)));
        QCOMPARE(w->player()->position(), std::int64_t{50000});

        // Back to the sine: the render is kept, nothing is rendered again.
        const int renders = w->previewTrack()->renderCount();
        w->previewKindChoice()->setCurrentIndex(0);
        w->previewTrack()->waitUntilRendered();
        QCOMPARE(w->previewTrack()->renderCount(), renders);
        QCOMPARE(w->previewTrack()->render()->samples, r.rendered());

        // The YM2612, its voices reordered: what render --chip --track makes.
        w->trackToggle()->click();
        w->previewKindChoice()->setCurrentIndex(2);
        w->previewTrack()->waitUntilRendered();
        settings.model = chips::findChipModel("ym2612");
        settings.track = true;
        QCOMPARE(w->previewTrack()->render()->samples, chips::renderChip(r.parameters, settings).audio.samples);
        QCOMPARE(w->previewTrack()->renderCount(), renders + 2); // the sine reordered, then the chip
    }

    void exportSavesTheChipsVgm()
    {
        ConvertedTone r;
        auto w = r.open();
        // Voice 1 muted before the export, so the expected VGM is built with muted[1] set.
        w->voiceToggle(1)->click(); // saved as heard
        const std::filesystem::path vgm = r.dir / "out.vgm", vgz = r.dir / "out.vgz";
        QCOMPARE(exportText(*w, app::ResultExportKind::VgmYm2612, QString::fromStdString(vgm.string())), QString());
        chips::ChipSettings settings;
        settings.model = chips::findChipModel("ym2612");
        settings.muted[1] = true;
        QCOMPARE(test::readFile(vgm),
                 chips::exportVgm(r.parameters, settings, chips::tagFor(r.files.outputPath, settings)).bytes);
        QCOMPARE(exportText(*w, app::ResultExportKind::VgmSn76489Pair, QString::fromStdString(vgz.string())),
                 QString());
        const std::vector<std::uint8_t> packed = test::readFile(vgz);
        // 0x1F 0x8B is the gzip signature, so a .vgz path gets gzip-compressed output.
        QVERIFY(packed.size() > 2 && packed[0] == 0x1F && packed[1] == 0x8B);
        // The suggested name swaps the parameter file's .dat for the chip's name and .vgm, keeping
        // its directory.
        QCOMPARE(app::suggestedExportPath(app::ResultExportKind::VgmSn76489Pair, "/x/tone.dat"),
                 std::string("/x/tone.sn76489x2.vgm"));
    }

    // The figures of the preview being heard: those of the render with the voices the user
    // silenced left out, as the library scores it against the original.
    void theFiguresFollowThePreviewBeingHeard()
    {
        ConvertedTone r;
        auto w = r.open();
        // Waits for the first scoring, of the unmuted sine preview against the original.
        w->previewScore()->waitUntilScored();
        const std::vector<std::int16_t> original(w->data().original->begin(), w->data().original->end());
        const QString all =
            QString::fromStdString(score::figuresText(score::scoreAgainst(original, r.rendered(), 44100)));
        QVERIFY(QRegularExpression(QStringLiteral("^STOI [01]\\.\\d{3}, LSD \\d+\\.\\d dB$")).match(all).hasMatch());
        QCOMPARE(w->scoreLabel()->text(), QStringLiteral("プレビューの近さ: ") + all);

        QTest::mouseClick(w->voiceToggle(0), Qt::LeftButton);
        w->previewTrack()->waitUntilRendered();
        // Between the new render's end and its scoring, the label shows the in-progress text.
        QCOMPARE(w->scoreLabel()->text(), QStringLiteral("評価中…"));
        w->previewScore()->waitUntilScored();
        const QString without0 =
            QString::fromStdString(score::figuresText(score::scoreAgainst(original, r.rendered({0}), 44100)));
        QVERIFY(without0 != all);
        QCOMPARE(w->scoreLabel()->text(), QStringLiteral("プレビューの近さ: ") + without0);
        // Scored twice so far: the first preview and the one without voice 0.
        QCOMPARE(w->previewScore()->scoredCount(), 2);
        // On the line under the picture, beside the readout.
        QVERIFY(w->scoreLabel()->isVisible());
        // Below the picture and to the right of the readout.
        QVERIFY(w->scoreLabel()->geometry().top() > w->view()->geometry().bottom());
        QVERIFY(w->scoreLabel()->geometry().left() > w->readout()->geometry().right());

        // A chip's preview is scored as heard too.
        w->previewKindChoice()->setCurrentIndex(3);
        w->previewTrack()->waitUntilRendered();
        w->previewScore()->waitUntilScored();
        const QString chip = QString::fromStdString(
            score::figuresText(score::scoreAgainst(original, w->previewTrack()->render()->samples, 44100)));
        QVERIFY(chip != without0);
        QCOMPARE(w->scoreLabel()->text(), QStringLiteral("プレビューの近さ: ") + chip);
        // The chip's preview makes a third scoring.
        QCOMPARE(w->previewScore()->scoredCount(), 3);
    }

    void exportWritesWhatTheCommandLineWrites()
    {
        ConvertedTone r;
        auto w = r.open();
        QVERIFY(w->exportButton()->isEnabled());
        // Only the preview follows the mute: the WAV is compared with the render without voice 0,
        // and the CSV and JSON with all parameters.
        w->voiceToggle(0)->click(); // the preview is saved as it is heard
        const std::filesystem::path wave = r.dir / "out.wav", csv = r.dir / "out.csv", json = r.dir / "out.json";
        QCOMPARE(exportText(*w, app::ResultExportKind::PreviewWave, QString::fromStdString(wave.string())), QString());
        QCOMPARE(exportText(*w, app::ResultExportKind::Csv, QString::fromStdString(csv.string())), QString());
        QCOMPARE(exportText(*w, app::ResultExportKind::Json, QString::fromStdString(json.string())), QString());
        // Mono at 44100 Hz, encoded as the command line's wave writer does.
        QCOMPARE(test::readFile(wave), encodeWave(r.rendered({0}), 1, 44100));
        QCOMPARE(fileText(csv), preview::exportParameters(r.parameters, preview::ExportFormat::Csv));
        QCOMPARE(fileText(json), preview::exportParameters(r.parameters, preview::ExportFormat::Json));

        // The picture of `quillwave-cli plot`, at its size.
        const std::filesystem::path png = r.dir / "out.png", svg = r.dir / "out.svg";
        QCOMPARE(exportText(*w, app::ResultExportKind::PicturePng, QString::fromStdString(png.string())), QString());
        // The picture comes out at 1600 by 800.
        QCOMPARE(QImage(QString::fromStdString(png.string()), "PNG").size(), QSize(1600, 800));
        QCOMPARE(exportText(*w, app::ResultExportKind::PictureSvg, QString::fromStdString(svg.string())), QString());
        const std::string picture = fileText(svg);
        QVERIFY(picture.find("<svg") != std::string::npos);
        // The SVG's title names both the recording and the parameter file.
        QVERIFY(picture.find("tone.wav / tone.dat") != std::string::npos);
        // Writing over an earlier export is allowed, unlike writing over the result's own files.
        QCOMPARE(exportText(*w, app::ResultExportKind::Json, QString::fromStdString(json.string())), QString());
        bool said = false;
        for (QLabel* label : w->findChildren<QLabel*>())
            said = said || label->text() == QStringLiteral("書き出しました: out.json");
        QVERIFY(said);
    }

    void theExportDialogOffersNamesAndTypes()
    {
        ConvertedTone r;
        auto w = r.open();
        QStringList offered;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("書き出し"));
            QCOMPARE(dialog->nameFilters(),
                     (QStringList{QStringLiteral("プレビューの音声 (*.wav)"), QStringLiteral("CSV (*.csv)"),
                                  QStringLiteral("JSON (*.json)"), QStringLiteral("図 PNG (*.png)"),
                                  QStringLiteral("図 SVG (*.svg)"), QStringLiteral("YM2612 VGM (*.vgm *.vgz)"),
                                  QStringLiteral("SN76489×2 VGM (*.vgm *.vgz)")}));
            // Looked up by object name in the dialog's widget tree.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            offered << name->text();
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types != nullptr);
            types->setCurrentIndex(1);
            // As a pick from the list does.
            emit types->activated(1);
            emit types->textActivated(types->itemText(1));
            offered << name->text();
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it; it checks the name
        });
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        // The first name offered is for the preview WAV; picking CSV changes it to tone.csv, and
        // accepting writes that file in the results' directory.
        QCOMPARE(offered, (QStringList{QStringLiteral("tone.preview.wav"), QStringLiteral("tone.csv")}));
        QCOMPARE(fileText(r.dir / "tone.csv"), preview::exportParameters(r.parameters, preview::ExportFormat::Csv));
    }

    void exportNeverOverwritesTheResultItself()
    {
        ConvertedTone r;
        auto w = r.open();
        // Kept to show the parameter file is byte for byte unchanged after the refused export.
        const std::vector<std::uint8_t> dat = test::readFile(r.dir / "tone.dat");
        QString shown;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        const QString message = exportText(*w, app::ResultExportKind::Csv, QString::fromStdString(r.files.outputPath));
        QCOMPARE(message, QStringLiteral("変換元の録音やパラメータファイルには書き出せません"));
        // The box shows the path, a newline, then the message.
        QCOMPARE(shown, QString::fromStdString(r.files.outputPath) + QStringLiteral("\n") + message);
        QCOMPARE(test::readFile(r.dir / "tone.dat"), dat);

        whenShown<QMessageBox>([](QMessageBox* box) { box->accept(); });
        QCOMPARE(
            exportText(*w, app::ResultExportKind::Json, QString::fromStdString((r.dir / "no/such/dir.json").string())),
            QStringLiteral("ファイルを作成できませんでした"));
    }

    void withoutTheParameterFileOnlyTheOriginalPlays()
    {
        ConvertedTone r;
        std::filesystem::remove(r.dir / "tone.dat");
        auto w = r.open();
        // The original still plays, but the preview, its voice toggles and export are off, and no
        // preview track or scorer is made.
        QVERIFY(w->playButton()->isEnabled());
        QVERIFY(w->originalChoice()->isEnabled());
        QVERIFY(!w->previewChoice()->isEnabled());
        QVERIFY(!w->exportButton()->isEnabled());
        QVERIFY(w->previewTrack() == nullptr);
        QVERIFY(w->previewScore() == nullptr);
        QVERIFY(w->scoreLabel()->text().isEmpty());
        for (QWidget* control : {static_cast<QWidget*>(w->previewChoice()), static_cast<QWidget*>(w->voiceToggle(3))}) {
            QVERIFY(!control->isEnabled());
            QCOMPARE(control->toolTip(), QStringLiteral("パラメータファイルを読み込めませんでした"));
        }
    }

    void thePictureMapsTimeAndFrequencyAsThePlotDoes()
    {
        ConvertedTone r;
        auto w = r.open();
        ResultView& view = *w->view();
        // Present because the recording loaded.
        QVERIFY(w->data().scene.spectrogram != nullptr);
        // Whole, then zoomed into the second half and scrolled: the plot area shows pixel for
        // pixel what the plot draws of the same span.
        QCOMPARE(differingPixels(view, *w), 0);
        // Zoom 4 about 1.5 s puts the visible span inside the second half.
        view.setZoom(4.0, 1.5);
        QVERIFY(view.firstVisible() > 1.0);
        QCOMPARE(differingPixels(view, *w), 0);
        // Scrolling back by 37 units gives a span no zoom anchor produced.
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() - 37);
        QCOMPARE(differingPixels(view, *w), 0);

        // Where the plot puts 440 Hz and 880 Hz, the voices' tracks are: voice 0 all along,
        // voice 1 only where it sounds.
        const draw::PlotMapping mapping = view.mapping();
        // The middle of each voice's run of rows must lie within a pixel of the mapping's y for
        // its frequency.
        for (double seconds : {view.firstVisible() + 0.05, 1.6, view.lastVisible() - 0.05}) {
            const std::vector<double> rows = trackRows(view, 0, seconds);
            QVERIFY2(!rows.empty(), qPrintable(QString::number(seconds)));
            QVERIFY(std::abs((rows.front() + rows.back()) / 2 - mapping.y(440.0)) < 1.0);
            const std::vector<double> octave = trackRows(view, 1, seconds);
            QVERIFY(!octave.empty());
            QVERIFY(std::abs((octave.front() + octave.back()) / 2 - mapping.y(880.0)) < 1.0);
        }
        // Whole again: at 0.5 s voice 1's level is still zero, so only voice 0 is drawn there.
        view.setZoom(1.0, 0.0);
        QVERIFY(trackRows(view, 1, 0.5).empty());
        QVERIFY(!trackRows(view, 0, 0.5).empty());
    }

    void aMovingPlayheadDoesNotDrawThePictureAgain()
    {
        ConvertedTone r;
        auto w = r.open();
        ResultView& view = *w->view();
        view.viewport()->grab();
        // The count after a first grab, so later grabs that only move the playhead are compared
        // against it.
        const int draws = view.pictureDraws();
        for (double t = 0.1; t < 2.0; t += 0.1) {
            view.setPlayhead(t);
            view.viewport()->grab();
        }
        QCOMPARE(view.pictureDraws(), draws);
        view.zoomIn();
        view.viewport()->grab();
        // Zooming changes the span, so exactly one new picture is drawn.
        QCOMPARE(view.pictureDraws(), draws + 1);
    }

    void theReadoutNamesTimeFrequencyNoteAndVoice()
    {
        ConvertedTone r;
        auto w = r.open();
        ResultView& view = *w->view();
        const draw::PlotMapping mapping = view.mapping();
        // The readout shows voice 0's level word as it stands: 1304400.
        const QString level = QString::number(r.parameters.frames[0].words[0]);
        struct Case {
            double seconds, hz;
            QString pattern;
        };
        // 3000 Hz lies above both voices, yet the nearest is still voice 0, since voice 1 is
        // silent at 0.5 s.
        const Case cases[] = {
            {0.5, 440.0,
             "^0\\.(49|50)\\d 秒　4[34]\\d\\.\\d Hz（A4 [+-]\\d+ セント）　最も近い音: 音0 440\\.0 Hz レベル " + level +
                 "$"},
            {0.5, 3000.0,
             "^0\\.(49|50)\\d 秒　\\d+\\.\\d Hz（F#7 [+-]\\d+ セント）　最も近い音: 音0 440\\.0 Hz レベル " + level +
                 "$"},
            {1.5, 900.0,
             "^1\\.(49|50)\\d 秒　\\d+\\.\\d Hz（A5 [+-]\\d+ セント）　最も近い音: 音1 880\\.0 Hz レベル 384000$"},
        };
        for (const Case& c : cases) {
            const QPoint at(static_cast<int>(std::lround(view.xAt(c.seconds))),
                            static_cast<int>(std::lround(mapping.y(c.hz))));
            hover(view, at);
            QVERIFY2(QRegularExpression(c.pattern).match(w->readout()->text()).hasMatch(),
                     qPrintable(w->readout()->text()));
        }
        // Off the plot area, nothing is read out.
        hover(view, QPoint(view.plotArea().left() - 10, view.plotArea().center().y()));
        QCOMPARE(w->readout()->text(), QString());
    }

    void thePictureFollowsThePalette()
    {
        ConvertedTone r;
        auto w = r.open();
        ResultView& view = *w->view();
        // A dark and a light palette, each with a text colour that contrasts with the window
        // colour.
        for (const auto& [window, text] : {std::pair{QColor(0x20, 0x22, 0x26), QColor(0xe8, 0xe8, 0xe8)},
                                           std::pair{QColor(0xf4, 0xf4, 0xf4), QColor(0x10, 0x10, 0x10)}}) {
            QPalette palette = w->palette();
            palette.setColor(QPalette::Window, window);
            palette.setColor(QPalette::WindowText, text);
            w->setPalette(palette);
            const QImage shown = view.viewport()->grab().toImage();
            // The margins take the window's colour; the axis labels its text colour.
            QCOMPARE(QColor(shown.pixel(1, 1)), window);
            bool textDrawn = false;
            const QRect area = view.plotArea();
            const qreal ratio = shown.devicePixelRatio();
            // Scans from eight device pixels below the plot area, where the time axis labels lie,
            // for the text colour.
            for (int y = static_cast<int>(area.bottom() * ratio) + 8; y < shown.height() && !textDrawn; ++y)
                for (int x = 0; x < shown.width() && !textDrawn; ++x)
                    textDrawn = QColor(shown.pixel(x, y)) == text;
            QVERIFY(textDrawn);
        }
    }

    void withoutARecordingTheTracksAndThePreviewStillPlay()
    {
        ConvertedTone r;
        r.files.inputPath.clear();
        auto w = r.open();
        ResultView& view = *w->view();
        // As long as the preview: 121 frames of 735 samples at 44100 Hz.
        QVERIFY(std::abs(view.duration() - 121 * 735 / 44100.0) < 1e-9);
        QVERIFY(!trackRows(view, 0, 0.5).empty());
        QVERIFY(!trackRows(view, 1, 1.5).empty());
        // With nothing to play as the original, the preview is chosen from the start.
        QVERIFY(w->previewChoice()->isChecked());
        QVERIFY(!w->originalChoice()->isEnabled());
        QCOMPARE(w->originalChoice()->toolTip(), QStringLiteral("録音がないため原音は聞けません"));
        QVERIFY(statusSays(*w, "録音なし: 6音の軌跡とプレビューだけを表示しています"));
        // Nothing to score against: no figures, and no line for them.
        QVERIFY(w->previewScore() == nullptr);
        QVERIFY(w->scoreLabel()->isHidden());

        QTest::mouseClick(w->playButton(), Qt::LeftButton);
        while (r.output.sink != nullptr && r.output.sink->pull(10000) > 0)
            w->player()->poll();
        QCOMPARE(r.output.playedSamples(), r.rendered());

        // The picture is the voices' tracks alone, named after the parameter file.
        const std::filesystem::path svg = r.dir / "out.svg";
        QCOMPARE(exportText(*w, app::ResultExportKind::PictureSvg, QString::fromStdString(svg.string())), QString());
        const std::string picture = fileText(svg);
        QVERIFY(picture.find("tone.dat") != std::string::npos);
        // Without a recording, the SVG names only the parameter file.
        QVERIFY(picture.find("tone.wav") == std::string::npos);
    }

    void aRecordingThatIsNotThereOrNotTheOneIsSaidSo_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("said");
        constexpr Language ja = Language::Japanese;
        constexpr Language en = Language::English;
        // Compared as prefixes: the not-audio message goes on with libsndfile's own text.
        QTest::newRow("missing") << ja << "gone.wav"
                                 << "録音 gone.wav を読み込めませんでした: ファイルが見つかりません";
        QTest::newRow("too short") << ja << "short.wav"
                                   << "short.wav は長さが合わないため、このパラメータファイルの録音ではありません";
        QTest::newRow("not audio") << ja << "notes.wav"
                                   << "録音 notes.wav を読み込めませんでした: libsndfile cannot read it: ";
        // The reason in the window's language too.
        QTest::newRow("missing, English") << en << "gone.wav"
                                          << "Could not read the recording gone.wav: File not found";
        QTest::newRow("too short, English")
            << en << "short.wav"
            << "short.wav is not the recording of this parameter file: its length does not match";
        QTest::newRow("not audio, English") << en << "notes.wav"
                                            << "Could not read the recording notes.wav: libsndfile cannot read it: ";
    }

    void aRecordingThatIsNotThereOrNotTheOneIsSaidSo()
    {
        QFETCH(Language, language);
        QFETCH(QString, recording);
        QFETCH(QString, said);
        const test::Speaking speaking(language);
        ConvertedTone r;
        test::WaveSpec second;
        // One second against a parameter file of about two, so the lengths do not match.
        second.samples = test::sineSamples(44100, 44100, {{440.0, 8000.0}});
        test::writeFile(r.dir / "short.wav", test::makeWave(second));
        // Five bytes of text, not a wave file.
        test::writeFile(r.dir / "notes.wav", {'n', 'o', 't', 'e', 's'});
        r.files.inputPath = (r.dir / recording.toStdString()).string();
        auto w = r.open();
        // Loading ends even when the recording fails; the parameters are still used.
        QVERIFY(w->isLoaded());
        bool shown = false;
        for (QLabel* label : w->findChildren<QLabel*>())
            shown = shown || label->text().startsWith(said);
        QVERIFY2(shown, qPrintable(said));
        // Neither the recording's picture nor its sound; the tracks and the preview stay.
        QVERIFY(w->data().original == nullptr);
        QVERIFY(w->data().scene.spectrogram == nullptr);
        QVERIFY(!w->originalChoice()->isEnabled());
        QVERIFY(w->previewChoice()->isChecked());
        // Export needs only the parameter file, so it stays on.
        QVERIFY(w->exportButton()->isEnabled());
    }

    void aRecordingThePlainConversionRefusesIsDecoded()
    {
        // The tone at 22050 Hz: `convert --decode` hears it at 44100 Hz, 88200 samples, and
        // makes the same 121 frames.
        ConvertedTone r;
        test::WaveSpec slow;
        slow.sampleRate = 22050;
        // Two seconds at 22050 Hz; the window ends up with 88200 samples at 44100 Hz, matching the
        // 121 frames.
        slow.samples = test::sineSamples(44100, 22050, {{440.0, 8000.0}});
        test::writeFile(r.dir / "slow.wav", test::makeWave(slow));
        r.files.inputPath = (r.dir / "slow.wav").string();
        auto w = r.open();
        QCOMPARE(w->data().recording, app::RecordingState::Loaded);
        QCOMPARE(w->data().sampleRate, 44100);
        QCOMPARE(w->data().original->size(), std::size_t{88200});
        QVERIFY(w->originalChoice()->isEnabled());
        QVERIFY(w->originalChoice()->isChecked());
        QVERIFY(w->data().scene.spectrogram != nullptr);
    }

    void zoomAndMoveKeysWorkWithoutAClickIntoThePicture()
    {
        ConvertedTone r;
        auto w = r.open();
        // Key events go to the focus widget only once the window is active.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        ResultView& view = *w->view();
        // The focus anywhere but on the picture: on the play button, as after playing.
        w->playButton()->setFocus();
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            double zoom;
        };
        // Each in-step (Plus, Up, Equal) doubles the zoom and each out-step (Minus, Down) halves
        // it, starting from 1, on the main keys and the keypad alike.
        const Step steps[] = {{Qt::Key_Plus, {}, 2.0},
                              {Qt::Key_Up, {}, 4.0},
                              {Qt::Key_Equal, {}, 8.0},
                              {Qt::Key_Minus, {}, 4.0},
                              {Qt::Key_Down, {}, 2.0},
                              {Qt::Key_Plus, Qt::KeypadModifier, 4.0},
                              {Qt::Key_Minus, Qt::KeypadModifier, 2.0}};
        for (const Step& step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            QCOMPARE(view.zoom(), step.zoom);
        }
        const int at = view.horizontalScrollBar()->value();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // Right scrolls by one single step and Left back by the same.
        QCOMPARE(view.horizontalScrollBar()->value(), at + view.horizontalScrollBar()->singleStep());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(view.horizontalScrollBar()->value(), at);
        // The play choice did not move with the arrows.
        QVERIFY(w->originalChoice()->isChecked());
    }

    // Run on screens of 1280 × 800 and 1600 × 1000 at scale 1 and 2 (see CMakeLists.txt).
    void theWindowFitsTheScreenWithEveryControlInReach()
    {
        ConvertedTone r;
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        app::ResultWindows windows;
        // This window's output belongs to ResultWindows, not to the fixture.
        windows.useAudioOutput(std::make_unique<test::BufferAudioOutput>());
        // Opened through ResultWindows for an owner, as the application does, so its first size
        // and place are the ones under test.
        app::ResultWindow* w = windows.open(r.files, owner);
        w->waitUntilLoaded();
        const QRect area = w->screen()->availableGeometry();
        QVERIFY2(area.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("%1 in %2").arg(rectText(w->frameGeometry()), rectText(area))));
        // At least 960 wide, or the screen's width less 40 when that is smaller.
        QVERIFY(w->width() >= std::min(960, area.width() - 40));
        QVERIFY(allControlsInReach(*w));

        // As small as it goes: still every control in reach, and well within the screen.
        w->resize(1, 1);
        QApplication::processEvents();
        QCOMPARE(w->size(), w->minimumSize());
        // The minimum size stays within three quarters of the screen's width and seven eighths of
        // its height.
        QVERIFY2(w->width() <= area.width() * 3 / 4 && w->height() <= area.height() * 7 / 8,
                 qPrintable(QStringLiteral("%1 × %2").arg(w->width()).arg(w->height())));
        QVERIFY(allControlsInReach(*w));
        // The legend is drawn whole: its first entry's colour shows above the plot area.
        QVERIFY(legendShows(*w->view(), 0));
    }
};

QTEST_MAIN(ResultWindowTest)
#include "result_window_test.moc"
