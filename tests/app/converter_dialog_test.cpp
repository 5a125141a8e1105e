/*
 * Qt widget tests for ConverterDialog, the main window. They cover its fixed options and its
 * layout in dialog units, its texts in both languages, and how it builds a ConversionRequest from
 * the widgets. They also cover the progress window and its time estimates, cancel, exit, close or
 * quit during a job, browsing and dropping files, message boxes, and result windows opened after a
 * conversion or from a parameter file, along with the decode option. Harness builds the dialog on
 * a FakeClock with a SteppingEngine, which calls atUnit at each unit of work. It records messages
 * instead of showing them and queues user actions into the event loop. Modal dialogs are answered
 * by zero-delay timers, which fire inside the modal loop.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/converter_dialog.h"
#include "app/dialog_units.h"
#include "app/result_window.h"
#include "decode/decoded_input.h"
#include "platform/messages.h"
#include "support/buffer_audio_output.h"
#include "support/stepping_engine.h"
#include "support/test_support.h"
#include "window_texts.h"

namespace fs = std::filesystem;
using namespace quillwave;
using app::ConverterDialog;
using app::DialogUnits;

namespace {

// The main dialog on a scripted clock (every frame unit lasts a quarter second and ends with
// a progress check) and a stepping engine; message boxes are recorded, not shown.
struct Harness {
    // A snapshot taken at the moment a message is presented. Tests use it to check order, for
    // example that the progress window is already closed and that no result window exists yet.
    struct Shown {
        std::string text;
        MessageIcon icon;
        bool dialogVisible;
        bool progressOpen;
        int resultWindows;
    };

    Harness()
    {
        clock.tickStep = 101;
        clock.counterStep = 250000;
        // The raw pointer is kept before ownership moves into the dialog's job, so tests can
        // script the engine and count its units.
        auto stepping = std::make_unique<test::SteppingEngine>();
        engine = stepping.get();
        dialog.job().useEngine(std::move(stepping));
        // Result windows get a recording output rather than a real audio device.
        dialog.results().useAudioOutput(std::make_unique<test::BufferAudioOutput>());
        // Replaces the message box with a recorder. The dialog's visibility, the progress window
        // and the number of result windows are read at the same instant.
        dialog.host().presentMessage = [this](const std::string& text, MessageIcon icon) {
            shown.push_back(
                {text, icon, dialog.isVisible(), dialog.host().progressDialog() != nullptr, dialog.results().count()});
        };
        // Shown now, so that focus, activation and drag-and-drop tests have a visible window.
        dialog.show();
    }

    // A tenth of a second of tone: 7 frames at 60 per second.
    fs::path writeTone(const std::string& name)
    {
        // 4410 samples at 44100 Hz of a 440 Hz tone at amplitude 8000. The path box is set to the
        // new file as well.
        test::WaveSpec waveSpec;
        waveSpec.samples = test::sineSamples(4410, 44100, {{440.0, 8000.0}});
        test::writeFile(dir / name, test::makeWave(waveSpec));
        dialog.pathBox()->setText(QString::fromStdString((dir / name).string()));
        return dir / name;
    }

    // Clicks the push button whose control id is given.
    void click(int controlId) { QTest::mouseClick(dialog.button(controlId), Qt::LeftButton); }

    // `action` waits in the event queue, as a user's click does, from the first unit at
    // which `when` holds; the job's next pump delivers it.
    void during(std::function<bool(const UnitPosition&)> when, std::function<void()> action)
    {
        // queuedAt starts at -1, so only the first unit that matches queues the action. It stores
        // the engine's unit count at that moment, which the cancel test compares against.
        engine->atUnit = [this, when, action](const UnitPosition& at) {
            if (queuedAt < 0 && when(at)) {
                queuedAt = engine->units;
                // A queued connection holds the action until the job next pumps events, as a click
                // during a long job would wait.
                QMetaObject::invokeMethod(&dialog, action, Qt::QueuedConnection);
            }
        };
    }

    // True only when exactly one message was presented, with this text and no icon.
    bool showedOnly(const char* text)
    {
        return shown.size() == 1 && shown[0].text == text && shown[0].icon == MessageIcon::None;
    }

    test::TempDir dir;
    test::FakeClock clock;
    ConverterDialog dialog{clock};
    test::SteppingEngine* engine = nullptr;
    std::vector<Shown> shown;
    // -1 until during() has queued its action.
    int queuedAt = -1;
};

// A parameter file of `frames` frames at 60 per second: voice 0 at 440 Hz, the rest silent.
void writeParameters(const fs::path& path, int frames)
{
    // Holds frames + 1 records of 64 bytes, all zero to start.
    std::vector<std::uint8_t> dat(static_cast<std::size_t>(frames + 1) * 64, 0);
    for (int f = 0; f < frames; ++f) {
        // One voice at 440 Hz, the others silent at the lowest frequency a conversion gives.
        std::int32_t words[12] = {256000, 4400, 0, 550, 0, 550, 0, 550, 0, 550, 0, 550};
        // Each frame's first 12 words are six pairs of level and frequency, in the layout a
        // conversion writes.
        std::memcpy(dat.data() + f * 64, words, sizeof words);
    }
    // Byte 60 begins word 15 of the record after the last frame, where the conversion stores the
    // frames per second.
    dat[static_cast<std::size_t>(frames) * 64 + 60] = 60;
    test::writeFile(path, dat);
}

// Answers the next file dialog once it shows: `answer` looks at it, then picks `chosen` (a
// file name in the dialog's folder) or, when empty, cancels.
void whenFileDialogShows(std::function<void(QFileDialog&)> answer, QString chosen)
{
    // With a zero delay, the timer fires inside the file dialog's own modal loop, once it is the
    // active modal widget.
    QTimer::singleShot(0, [answer, chosen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        answer(*dialog);
        // An empty choice rejects the dialog, which stands for the user cancelling.
        if (chosen.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Drags `file` onto the dialog and drops it there: whether the dialog took it.
bool dropFile(ConverterDialog& dialog, const QString& file)
{
    // Both events are sent synchronously, first the drag-enter and then the drop.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    // A file the dialog does not accept on drag-enter is never dropped, and the call returns
    // false.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &dropped);
    return dropped.isAccepted();
}

// Picks one unit partway through a stage, voice 1 at frame 2, so an action lands while the stage
// is still running.
bool inStage(const UnitPosition& at, Stage stage) { return at.stage == stage && at.voice == 1 && at.frame == 2; }

} // namespace

class ConverterDialogTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheFixedOptionsAndTheTemplateLayout()
    {
        Harness h;
        ConverterDialog& d = h.dialog;
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Quillwave"));
        QVERIFY(!d.windowIcon().isNull());
        QCOMPARE(d.pathBox()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), d.pathBox());

        struct Radio {
            int id;
            const char* text;
            bool checked;
            bool enabled;
        };
        // Text, checked state and enabled state for each radio button. By default, 60 frames per
        // second and stagger off are checked, and so is the four-pass optimisation. Among the
        // frame and stagger buttons, only the 60 frames per second button is enabled.
        const Radio radios[] = {
            {app::control::kFrames15, "1/15秒", false, false},  {app::control::kFrames20, "1/20秒", false, false},
            {app::control::kFrames30, "1/30秒", false, false},  {app::control::kFrames60, "1/60秒", true, true},
            {app::control::kStaggerOn, "有り", false, false},   {app::control::kStaggerOff, "無し", true, false},
            {app::control::kSinglePass, "しない", false, true}, {app::control::kFourPasses, "する", true, true},
        };
        for (const Radio& r : radios) {
            QRadioButton* b = d.radio(r.id);
            QVERIFY2(b != nullptr, r.text);
            QCOMPARE(b->text(), QString::fromUtf8(r.text));
            QCOMPARE(b->isChecked(), r.checked);
            QCOMPARE(b->isEnabled(), r.enabled);
        }
        QCOMPARE(d.button(app::control::kBrowse)->text(), QStringLiteral("参照"));
        QCOMPARE(d.button(app::control::kConvert)->text(), QStringLiteral("変換"));
        QCOMPARE(d.button(app::control::kExit)->text(), QStringLiteral("終了"));
        QStringList groups;
        for (auto* box : d.findChildren<QGroupBox*>())
            groups << box->title();
        QCOMPARE(groups, (QStringList{"発音単位", "発音ずらし", "超最適化"}));
        QVERIFY(d.findChild<QLabel*>()->text() == QStringLiteral("ＷＡＶＥファイル"));

        // Laid out in dialog units of the dialog's own font.
        const DialogUnits units = DialogUnits::forFont(d.font());
        // Sizes and positions are given in dialog units and converted to pixels through the
        // dialog's font, so they follow any font change.
        QCOMPARE(d.size(), units.toPixels(279, 165));
        QCOMPARE(d.pathBox()->geometry(), units.toPixels(20, 25, 180, 22));
        QCOMPARE(d.button(app::control::kConvert)->geometry(), units.toPixels(20, 115, 40, 30));
        QCOMPARE(d.radio(app::control::kSinglePass)->geometry(), units.toPixels(89, 67, 30, 10));

        // Tab cycles among the box and the three buttons only.
        const QWidget* order[] = {d.button(app::control::kBrowse), d.button(app::control::kConvert),
                                  d.button(app::control::kExit), d.pathBox()};
        // Each Tab press must land on the next control in this order, and the last press wraps
        // back to the path box.
        for (const QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }

        // A click selects within its own group only.
        QTest::mouseClick(d.radio(app::control::kSinglePass), Qt::LeftButton);
        // Choosing single pass clears four passes. The other groups keep their defaults.
        QVERIFY(d.radio(app::control::kSinglePass)->isChecked());
        QVERIFY(!d.radio(app::control::kFourPasses)->isChecked());
        QVERIFY(d.radio(app::control::kFrames60)->isChecked());
        QVERIFY(d.radio(app::control::kStaggerOff)->isChecked());
    }

    // The request is read from the widgets as they stand when convert is pressed: the path as
    // typed, and every state of the radio buttons (the groups opened up here, as only the
    // program could set them) gives the options the job has always read from them.
    void theRequestIsMadeFromTheWidgets()
    {
        using namespace app::control;
        Harness h;
        ConverterDialog& d = h.dialog;
        d.pathBox()->setText(QStringLiteral("/tmp/日本語.wav  "));
        ConversionRequest r = d.request();
        // The path is taken exactly as typed, trailing blanks included.
        QCOMPARE(r.inputPath, std::string("/tmp/日本語.wav  "));
        QCOMPARE(r.settings.passCount, 4);
        QCOMPARE(r.settings.framesPerSecond, 60);
        QVERIFY(!r.settings.staggered);

        QTest::mouseClick(d.radio(kSinglePass), Qt::LeftButton);
        QCOMPARE(d.request().settings.passCount, 1);
        // Turning off exclusivity lets a test check several frame buttons, or none, which a user
        // cannot do.
        d.radio(kFrames15)->group()->setExclusive(false);
        d.radio(kStaggerOn)->group()->setExclusive(false);
        d.radio(kStaggerOn)->setChecked(true);
        QVERIFY(d.request().settings.staggered);
        struct Case {
            std::vector<int> checked;
            int framesPerSecond;
        };
        // Among checked frame buttons, the last in the order 15, 20, 30, 60 wins, and with none
        // checked the rate is 15. So {20, 30} gives 30, and all four give 60.
        const Case cases[] = {{{kFrames20}, 20},
                              {{}, 15},
                              {{kFrames15}, 15},
                              {{kFrames30, kFrames60}, 60},
                              {{kFrames20, kFrames30}, 30},
                              {{kFrames15, kFrames20, kFrames30, kFrames60}, 60}};
        for (const Case& c : cases) {
            for (int id : {kFrames15, kFrames20, kFrames30, kFrames60})
                d.radio(id)->setChecked(std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end());
            QCOMPARE(d.request().settings.framesPerSecond, c.framesPerSecond);
        }
    }

    void speaksEnglishWhenAskedTo()
    {
        // test::Speaking holds the window language for the test's scope.
        const test::Speaking english(Language::English);
        Harness h;
        ConverterDialog& d = h.dialog;
        const std::pair<int, const char*> radios[] = {
            {app::control::kFrames15, "1/15 s"}, {app::control::kFrames20, "1/20 s"},
            {app::control::kFrames30, "1/30 s"}, {app::control::kFrames60, "1/60 s"},
            {app::control::kStaggerOn, "On"},    {app::control::kStaggerOff, "Off"},
            {app::control::kSinglePass, "Off"},  {app::control::kFourPasses, "On"},
        };
        for (const auto& [id, text] : radios)
            QCOMPARE(d.radio(id)->text(), QString::fromUtf8(text));
        QCOMPARE(d.button(app::control::kBrowse)->text(), QStringLiteral("Browse…"));
        QCOMPARE(d.button(app::control::kConvert)->text(), QStringLiteral("Convert"));
        QCOMPARE(d.button(app::control::kExit)->text(), QStringLiteral("Exit"));
        QStringList groups;
        for (auto* box : d.findChildren<QGroupBox*>())
            groups << box->title();
        QCOMPARE(groups, (QStringList{"Frame", "Stagger", "Optimize"}));
        QCOMPARE(d.findChild<QLabel*>()->text(), QStringLiteral("WAVE file"));
        QCOMPARE(ConverterDialog::waveFilterDescription(), QStringLiteral("WAVE files (*.wav)"));
        // The toolkit's own texts (the file dialog's) in English too.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));

        // The job's messages and the progress window in English.
        h.dialog.pathBox()->setText("notes.txt");
        // A path not ending in .wav gives the English not-a-WAVE message.
        h.click(app::control::kConvert);
        QCOMPARE(h.shown.at(0).text, std::string("Please specify a WAVE file"));
        h.shown.clear();
        h.writeTone("tone.wav");
        QTest::mouseClick(h.dialog.radio(app::control::kSinglePass), Qt::LeftButton);
        QString progress;
        QString cancel;
        // The index of a unit within its stage is voice × frameCount + frame, so 1 is the second
        // analysis unit, the first with a progress check behind it.
        h.engine->atUnit = [&](const UnitPosition& at) {
            if (at.stage == Stage::Analysis && at.voice * at.frameCount + at.frame == 1) {
                progress = h.dialog.host().progressDialog()->text();
                cancel = h.dialog.host().progressDialog()->cancelButton()->text();
            }
        };
        h.click(app::control::kConvert);
        QVERIFY(h.showedOnly("Finished"));
        // Single pass is checked, so the figures match the Japanese estimate test below.
        QCOMPARE(progress, QStringLiteral("About 11+ seconds left"));
        QCOMPARE(cancel, QStringLiteral("Cancel"));
        h.shown.clear();
        h.during([](const UnitPosition& at) { return inStage(at, Stage::Analysis); },
                 [&h] { QTest::mouseClick(h.dialog.host().progressDialog()->cancelButton(), Qt::LeftButton); });
        h.click(app::control::kConvert);
        QVERIFY(h.showedOnly("Aborted"));
    }

    void theToolkitSpeaksJapaneseWithTheWindow()
    {
        const test::Speaking japanese(Language::Japanese);
        // The window language also drives Qt's own translations, as the file dialog text shows.
        QCOMPARE(app::windowLanguage(), Language::Japanese);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("アドレス:"));
    }

    void everyTextFitsInEitherLanguage_data() { test::addLanguageRows(); }

    // Every row builds the dialog and a progress window in one language, then collects any widget
    // text cut off by its space.
    void everyTextFitsInEitherLanguage()
    {
        QFETCH(Language, language);
        const test::Speaking speaking(language);
        Harness h;
        QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
        QStringList cut = test::cutOffTexts(h.dialog);
        // The longest line: ten hours left, and the level pass still to come.
        JobState state;
        // 35999 seconds is one second short of ten hours. Setting firstPhase adds the
        // pending-level-pass mark, which makes the line as long as it can get.
        state.remainingSeconds = 35999;
        state.firstPhase = true;
        app::ProgressDialog progress(state, &h.dialog);
        progress.refresh();
        cut << test::cutOffTexts(progress);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    void enterAndEscNeverEndTheDialog()
    {
        Harness h;
        QVERIFY(QTest::qWaitForWindowActive(&h.dialog));
        // A path that would draw a message if a conversion started, so an empty message list
        // proves none did.
        h.dialog.pathBox()->setText("missing.wav");
        // Return, Enter and Escape are pressed on each of the three focusable controls in turn.
        for (QWidget* w :
             {static_cast<QWidget*>(h.dialog.pathBox()), static_cast<QWidget*>(h.dialog.button(app::control::kExit)),
              static_cast<QWidget*>(h.dialog.button(app::control::kConvert))}) {
            w->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(w, key);
        }
        QVERIFY(h.dialog.isVisible());
        QVERIFY(h.shown.empty()); // no conversion started either
    }

    void aPathNotEndingInWavIsRefusedWithAWarning()
    {
        Harness h;
        h.dialog.pathBox()->setText("notes.txt");
        h.click(app::control::kConvert);
        QCOMPARE(h.shown.size(), size_t{1});
        QCOMPARE(h.shown[0].text, std::string(messages::kNotWave));
        QCOMPARE(h.shown[0].icon, MessageIcon::Warning);
        // The engine did no work: the path is refused before the job starts.
        QCOMPARE(h.engine->units, 0);
    }

    void aShortConversionFinishesAndWritesTheFile()
    {
        Harness h;
        // The program's own engine, not the stepping one.
        h.dialog.job().useEngine(makeAnalysisEngine(EngineKind::Fast));
        h.writeTone("tone.wav");
        h.click(app::control::kConvert);
        QVERIFY(h.showedOnly(messages::kFinished));
        QVERIFY(!h.shown[0].progressOpen); // closed before the message
        // Seven frame records and one more record after them.
        QCOMPARE(test::readFile(h.dir / "tone.dat").size(), size_t{64 * (7 + 1)});
        // After the message the job is idle and its progress window is gone.
        QVERIFY(!h.dialog.state().busy);
        QVERIFY(h.dialog.host().progressDialog() == nullptr);
        QVERIFY(h.dialog.isVisible());
    }

    void theProgressWindowShowsTheEstimateOfEachPhase()
    {
        Harness h;
        h.writeTone("tone.wav");
        // Single pass, so the unit counts behind the expected estimates hold.
        QTest::mouseClick(h.dialog.radio(app::control::kSinglePass), Qt::LeftButton);
        std::map<std::pair<int, int>, QString> seen; // (stage, unit in stage) -> text
        // Records the progress text seen at each unit, keyed by stage and by the unit's index
        // within that stage. The progress window must already be open and visible at every unit.
        h.engine->atUnit = [&](const UnitPosition& at) {
            const app::ProgressDialog* p = h.dialog.host().progressDialog();
            QVERIFY(p != nullptr);
            QVERIFY(p->isVisible());
            seen[{static_cast<int>(at.stage), at.voice * at.frameCount + at.frame}] = p->text();
        };
        h.click(app::control::kConvert);
        QVERIFY(h.showedOnly(messages::kFinished));
        const auto at = [&seen](Stage stage, int unit) { return seen[{static_cast<int>(stage), unit}]; };
        // Unit 0 runs before any progress check, so the text is still empty.
        QCOMPARE(at(Stage::Analysis, 0), QString()); // no check yet
        // After the first unit: 42 units of a quarter second, rounded up.
        QCOMPARE(at(Stage::Analysis, 1), QStringLiteral("残り時間約11＋α秒"));
        // After the last analysis unit one more unit is still counted.
        QCOMPARE(at(Stage::Levels, 0), QStringLiteral("残り時間約1＋α秒"));
        // After the first level unit: 41 units left, and no "＋α".
        QCOMPARE(at(Stage::Levels, 1), QStringLiteral("残り時間約11秒"));
    }

    void cancelStopsTheJobAndLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("stage");
        QTest::newRow("analysis passes") << static_cast<int>(Stage::Analysis);
        QTest::newRow("level pass") << static_cast<int>(Stage::Levels);
    }

    void cancelStopsTheJobAndLeavesTheOldFile()
    {
        QFETCH(int, stage);
        Harness h;
        h.writeTone("tone.wav");
        // A .dat file already at the output path, whose bytes must survive the cancel.
        const std::vector<std::uint8_t> old{'o', 'l', 'd'};
        test::writeFile(h.dir / "tone.dat", old);
        // The cancel click is queued at voice 1, frame 2 of the row's stage, and reaches the job
        // at its next event pump.
        h.during([stage](const UnitPosition& at) { return inStage(at, static_cast<Stage>(stage)); },
                 [&h] { QTest::mouseClick(h.dialog.host().progressDialog()->cancelButton(), Qt::LeftButton); });
        h.click(app::control::kConvert);

        QVERIFY(h.showedOnly(messages::kAborted));
        QCOMPARE(h.engine->units, h.queuedAt + 1); // stopped at the very next check
        // A cancelled job leaves the existing output file untouched.
        QCOMPARE(test::readFile(h.dir / "tone.dat"), old);
        QVERIFY(!h.dialog.state().busy);
        // After the cancel, the job's pool holds nothing.
        QCOMPARE(h.dialog.job().pool().count(), 0);
        QVERIFY(h.dialog.isVisible());

        // The next job starts afresh, with a new progress window.
        h.engine->atUnit = [&h](const UnitPosition&) { QVERIFY(h.dialog.host().progressDialog() != nullptr); };
        h.shown.clear();
        h.click(app::control::kConvert);
        QVERIFY(h.showedOnly(messages::kFinished));
        // A clean run after a cancel writes the full 8 records.
        QCOMPARE(test::readFile(h.dir / "tone.dat").size(), size_t{64 * 8});
    }

    void exitDuringAJobAbortsItAndKeepsTheDialog()
    {
        Harness h;
        h.writeTone("tone.wav");
        // Exit pressed during a job acts as a cancel, not as the end of the program.
        h.during([](const UnitPosition& at) { return inStage(at, Stage::Analysis); },
                 [&h] { h.click(app::control::kExit); });
        h.click(app::control::kConvert);
        QVERIFY(h.showedOnly(messages::kAborted));
        // No output file existed before, and the aborted job creates none.
        QVERIFY(!fs::exists(h.dir / "tone.dat"));
        QVERIFY(h.dialog.isVisible());

        h.click(app::control::kExit); // idle now: the program ends
        QVERIFY(!h.dialog.isVisible());
        // Exit while idle accepts the dialog, while closing it rejects it.
        QCOMPARE(h.dialog.result(), int(QDialog::Accepted));
    }

    void closeDuringAJobEndsTheDialogAfterTheMessage()
    {
        Harness h;
        h.writeTone("tone.wav");
        // The close request arrives during the level pass.
        h.during([](const UnitPosition& at) { return inStage(at, Stage::Levels); }, [&h] { h.dialog.close(); });
        h.click(app::control::kConvert);
        QVERIFY(h.showedOnly(messages::kAborted));
        // The abort message appears while the dialog is still on screen. The dialog closes
        // afterwards, with the Rejected result.
        QVERIFY(h.shown[0].dialogVisible);
        QVERIFY(!fs::exists(h.dir / "tone.dat"));
        QVERIFY(!h.dialog.isVisible());
        QCOMPARE(h.dialog.result(), int(QDialog::Rejected));
    }

    void aQuitRequestWaitsForTheJob()
    {
        Harness h;
        h.writeTone("tone.wav");
        h.during([](const UnitPosition& at) { return inStage(at, Stage::Analysis); },
                 [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); });
        h.click(app::control::kConvert);
        // The posted Quit event is held back: the job runs on to Finished and its file is written,
        // and then the dialog closes.
        QVERIFY(h.showedOnly(messages::kFinished));
        QVERIFY(h.shown[0].dialogVisible);
        QVERIFY(fs::exists(h.dir / "tone.dat"));
        QVERIFY(!h.dialog.isVisible());
    }

    void browseReplacesTheWholePath_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("file chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    // Whether a file is chosen or the browse is cancelled, the path box ends up holding either the
    // chosen path or the typed text unchanged.
    void browseReplacesTheWholePath()
    {
        QFETCH(bool, choose);
        Harness h;
        const QString chosen = QString::fromStdString(h.writeTone("chosen.wav").string());
        h.dialog.pathBox()->setText("typed text.wav");
        QStringList filters;
        QString shownType;
        QString suffix;
        // Reads the file dialog's filters, its shown file type and its default suffix, then
        // chooses a file or cancels.
        QTimer::singleShot(0, [&] {
            auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(fileDialog != nullptr);
            filters = fileDialog->nameFilters();
            // fileTypeCombo exists only on Qt's own file dialog, so shownType stays empty when it
            // is missing.
            if (auto* types = fileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                shownType = types->currentText();
            suffix = fileDialog->defaultSuffix();
            if (choose) {
                fileDialog->selectFile(chosen);
                static_cast<QDialog*>(fileDialog)->accept();
            } else {
                static_cast<QDialog*>(fileDialog)->reject();
            }
        });
        h.click(app::control::kBrowse);
        QCOMPARE(filters, QStringList{QStringLiteral("WAVE File （ *.wav ）(*.wav)")}); // as Qt keeps it
        QCOMPARE(shownType, QStringLiteral("WAVE File  （ *.wav ）"));                  // as the user reads it
        // With default suffix wav, a name typed without an extension gets .wav added.
        QCOMPARE(suffix, QStringLiteral("wav"));
        QCOMPARE(h.dialog.pathBox()->text(), choose ? chosen : QStringLiteral("typed text.wav"));
        QVERIFY(h.shown.empty());
    }

    void aDroppedWaveFileFillsThePathBox()
    {
        Harness h;
        // An upper-case .WAV extension is used to show that the dialog accepts the extension in
        // any case.
        const QString wave = QString::fromStdString(h.writeTone("dropped.WAV").string());
        h.dialog.pathBox()->setText("before.wav");

        const auto drop = [&h](const QString& file) { return dropFile(h.dialog, file); };
        // The refused .txt drop leaves the earlier text in place.
        QVERIFY(!drop(QString::fromStdString((h.dir / "notes.txt").string())));
        QCOMPARE(h.dialog.pathBox()->text(), QStringLiteral("before.wav"));
        QVERIFY(drop(wave));
        QCOMPARE(h.dialog.pathBox()->text(), wave);
        QVERIFY(h.shown.empty()); // converting still takes the button
        QCOMPARE(h.engine->units, 0);
    }

    void messageBoxesCarryTheCaptionAndTheIcon_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::newRow("plain") << false;
        QTest::newRow("warning") << true;
    }

    void messageBoxesCarryTheCaptionAndTheIcon()
    {
        QFETCH(bool, warning);
        // A bare shown widget is enough to own the box, so the test needs no dialog.
        QWidget owner;
        owner.show();
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::Information;
        QMessageBox::StandardButtons buttons;
        // Captures the box's title, text, icon and buttons while it is modal, then closes it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->accept();
        });
        // kFinished shows in Japanese here, the default window language.
        app::showMessageBox(owner, messages::kFinished, warning ? MessageIcon::Warning : MessageIcon::None);
        QCOMPARE(title, QStringLiteral("wave -> tonelace"));
        QCOMPARE(text, QStringLiteral("終了しました"));
        // MessageIcon::None maps to QMessageBox::NoIcon and Warning to Warning. Either way, the
        // box has a single OK button.
        QCOMPARE(icon, warning ? QMessageBox::Warning : QMessageBox::NoIcon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    void aResultWindowOpensOnlyAfterASuccess_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("finished") << "finished";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("not a WAVE file") << "bad file";
        QTest::newRow("cannot create the output") << "no output";
    }

    // Each ending ends in exactly one message. A result window follows only the finished one, and
    // it appears only after the message.
    void aResultWindowOpensOnlyAfterASuccess()
    {
        QFETCH(QString, ending);
        Harness h;
        const fs::path wave = h.writeTone("tone.wav");
        if (ending == "cancelled")
            h.during([](const UnitPosition& at) { return inStage(at, Stage::Analysis); },
                     [&h] { QTest::mouseClick(h.dialog.host().progressDialog()->cancelButton(), Qt::LeftButton); });
        // Only a bare RIFF tag remains in the file, so it is not a readable WAVE file.
        if (ending == "bad file")
            test::writeFile(wave, {'R', 'I', 'F', 'F'});
        // A folder in place of tone.dat means the output file cannot be created.
        if (ending == "no output")
            fs::create_directory(h.dir / "tone.dat");
        // Typed with blanks after it: the result window names the file as the job read it.
        h.dialog.pathBox()->setText(h.dialog.pathBox()->text() + QStringLiteral("  "));
        // Two blanks are added after the path, yet the result window still finds tone.wav.
        h.click(app::control::kConvert);
        QCOMPARE(h.shown.size(), size_t{1});
        QCOMPARE(h.shown[0].resultWindows, 0); // nothing before the message is confirmed

        // Result windows are looked up by the path of their .dat file.
        app::ResultWindow* result = h.dialog.results().find((h.dir / "tone.dat").string());
        if (ending != "finished") {
            QVERIFY(result == nullptr);
            QCOMPARE(h.dialog.results().count(), 0);
            return;
        }
        QCOMPARE(h.shown[0].text, std::string("終了しました"));
        QVERIFY(result != nullptr);
        QVERIFY(result->isVisible());
        // The result window is modeless, so the main dialog stays usable beside it.
        QVERIFY(!result->isModal());
        QCOMPARE(result->windowTitle(), QStringLiteral("tone.dat - Quillwave"));
        // The recording path has no trailing blanks, even though the path box had them.
        QCOMPARE(result->files().inputPath, wave.string());

        // The main dialog is as it was: usable, and Tab still cycles among its four controls.
        QVERIFY(h.dialog.isVisible());
        h.dialog.activateWindow();
        h.dialog.pathBox()->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&h.dialog));
        const QWidget* order[] = {h.dialog.button(app::control::kBrowse), h.dialog.button(app::control::kConvert),
                                  h.dialog.button(app::control::kExit), h.dialog.pathBox()};
        for (const QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void aNewConversionOfTheSameInputReplacesItsWindow()
    {
        Harness h;
        h.writeTone("tone.wav");
        h.click(app::control::kConvert);
        // QPointer becomes null once the window is destroyed, which shows that the window was
        // replaced rather than merely hidden.
        QPointer<app::ResultWindow> first = h.dialog.results().find((h.dir / "tone.dat").string());
        QVERIFY(first != nullptr);

        h.writeTone("other.wav");
        h.click(app::control::kConvert);
        // other.wav gets its own other.dat window next to tone.dat's.
        QCOMPARE(h.dialog.results().count(), 2); // another input: a window of its own

        h.writeTone("tone.wav");
        h.click(app::control::kConvert);
        // Converting tone.wav again destroys the first window and opens a new one, leaving the
        // count at 2.
        QVERIFY(first == nullptr);
        QCOMPARE(h.dialog.results().count(), 2);
        QVERIFY(h.dialog.results().find((h.dir / "tone.dat").string())->isVisible());

        // A failed conversion keeps the window of the last good one.
        h.during([](const UnitPosition& at) { return inStage(at, Stage::Levels); },
                 [&h] { QTest::mouseClick(h.dialog.host().progressDialog()->cancelButton(), Qt::LeftButton); });
        h.click(app::control::kConvert);
        // The cancelled run neither closes tone.dat's window nor adds one.
        QCOMPARE(h.dialog.results().count(), 2);
    }

    void theFixedOptionsSayWhereTheyCanBeUsed()
    {
        Harness h;
        // Each disabled fixed option's tooltip names the command-line flag that offers it. The
        // enabled 60 frames per second button is not in this list.
        const std::pair<int, const char*> tips[] = {
            {app::control::kFrames15, "コマンドラインで使えます: quillwave-cli convert --fps 15"},
            {app::control::kFrames20, "コマンドラインで使えます: quillwave-cli convert --fps 20"},
            {app::control::kFrames30, "コマンドラインで使えます: quillwave-cli convert --fps 30"},
            {app::control::kStaggerOn, "コマンドラインで使えます: quillwave-cli convert --stagger"},
            {app::control::kStaggerOff, "コマンドラインで使えます: quillwave-cli convert --stagger"},
        };
        for (const auto& [id, tip] : tips) {
            QVERIFY(!h.dialog.radio(id)->isEnabled());
            QCOMPARE(h.dialog.radio(id)->toolTip(), QString::fromUtf8(tip));
        }
    }

    void aResultOpensWithItsRecording_data()
    {
        QTest::addColumn<QStringList>("beside"); // files beside tone.dat
        QTest::addColumn<bool>("asked");         // whether the user is asked for the recording
        QTest::addColumn<QString>("picked");     // what the user picks, if asked; empty: cancels
        QTest::addColumn<QString>("recording");  // the result window's recording
        // tone.wav wins over other extensions and over names that only start with tone, so nothing
        // is asked.
        QTest::newRow("the WAVE file") << QStringList{"tone.wav", "tone.csv", "tone.preview.wav", "other.wav"} << false
                                       << ""
                                       << "tone.wav";
        // With no WAVE file beside it, another recording format with the same stem is taken, and
        // the image and text files are passed over.
        QTest::newRow("a decoded file") << QStringList{"tone.flac", "tone.png", "tone.json"} << false << ""
                                        << "tone.flac";
        QTest::newRow("in capitals") << QStringList{"tone.WAV"} << false << ""
                                     << "tone.WAV";
        // Without a recording named tone, the user is asked. Cancelling still opens the window,
        // with no recording.
        QTest::newRow("none, cancelled") << QStringList{"other.wav"} << true << ""
                                         << "";
        QTest::newRow("none, picked") << QStringList{"other.wav"} << true << "other.wav"
                                      << "other.wav";
        // Two candidates with the same stem make the dialog ask rather than guess.
        QTest::newRow("two") << QStringList{"tone.wav", "tone.ogg"} << true << "tone.wav"
                             << "tone.wav";
    }

    void aResultOpensWithItsRecording()
    {
        QFETCH(QStringList, beside);
        QFETCH(bool, asked);
        QFETCH(QString, picked);
        QFETCH(QString, recording);
        Harness h;
        const fs::path dat = h.dir / "tone.dat";
        // A valid 7-frame parameter file, so the only question is which recording goes with it.
        writeParameters(dat, 7);
        // The neighbours are written with a single byte each.
        for (const QString& name : beside)
            test::writeFile(h.dir / name.toStdString(), {'x'});
        bool shown = false;
        QString title;
        QString offered;
        if (asked)
            whenFileDialogShows(
                [&](QFileDialog& dialog) {
                    shown = true;
                    title = dialog.windowTitle();
                    offered = dialog.selectedFiles().value(0);
                    // The question opens in the parameter file's own folder.
                    QCOMPARE(dialog.directory().absolutePath(), QString::fromStdString(h.dir.path().string()));
                },
                picked);
        h.dialog.openResult(QString::fromStdString(dat.string()));
        QCOMPARE(shown, asked);
        if (asked)
            QCOMPARE(title, QStringLiteral("tone.dat の録音を選ぶ"));
        // Of two, the first by name is offered.
        if (beside.size() == 2)
            QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("tone.ogg"));
        app::ResultWindow* result = h.dialog.results().find(dat.string());
        QVERIFY(result != nullptr);
        QCOMPARE(result->windowTitle(), QStringLiteral("tone.dat - Quillwave"));
        // The expected recording is a path inside the temporary folder, or empty when the user
        // cancelled.
        QCOMPARE(QString::fromStdString(result->files().inputPath),
                 recording.isEmpty() ? QString() : QString::fromStdString((h.dir / recording.toStdString()).string()));
        QVERIFY(h.shown.empty());
    }

    // A recording named .dat, and a .dat that is not there, in the window's language.
    void aFileThatIsNoParameterFileIsRefused_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("why");
        // The English reason for a WAVE file named .dat, shared by both rows.
        const QString notDat = QStringLiteral("a WAVE recording, not a parameter file (convert it first)");
        QTest::newRow("a recording") << Language::Japanese << "tone.dat"
                                     << "結果を開く"
                                     << "パラメータファイルを読み込めませんでした" << notDat;
        QTest::newRow("missing") << Language::Japanese << "gone.dat"
                                 << "結果を開く"
                                 << "パラメータファイルを読み込めませんでした"
                                 << "ファイルが見つかりません";
        QTest::newRow("a recording, English") << Language::English << "tone.dat"
                                              << "Open a result"
                                              << "Could not read the parameter file" << notDat;
        QTest::newRow("missing, English") << Language::English << "gone.dat"
                                          << "Open a result"
                                          << "Could not read the parameter file"
                                          << "File not found";
    }

    void aFileThatIsNoParameterFileIsRefused()
    {
        QFETCH(Language, language);
        QFETCH(QString, name);
        const test::Speaking speaking(language);
        Harness h;
        const fs::path wave = h.writeTone("tone.wav");
        // tone.dat is a copy of the WAVE file, so the "a recording" rows open a file that exists
        // but holds no parameters.
        fs::copy_file(wave, h.dir / "tone.dat");
        const fs::path dat = h.dir / name.toStdString();
        QString title;
        QString text;
        // Captures the error box's title and text, then closes it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        h.dialog.openResult(QString::fromStdString(dat.string()));
        QTEST(title, "title");
        QFETCH(QString, said);
        QFETCH(QString, why);
        // The text is the headline, a line break, the full path, ": " and the reason.
        QCOMPARE(text, said + QStringLiteral("\n") + QString::fromStdString(dat.string()) + QStringLiteral(": ") + why);
        // A file that is refused opens no window.
        QCOMPARE(h.dialog.results().count(), 0);
    }

    void theOpenButtonAndCtrlOAskForAParameterFile()
    {
        Harness h;
        QVERIFY(QTest::qWaitForWindowActive(&h.dialog));
        const fs::path wave = h.writeTone("tone.wav");
        writeParameters(h.dir / "tone.dat", 7);
        // The button text and its tooltip, with the Ctrl+O shortcut named in it.
        QCOMPARE(h.dialog.openResultButton()->text(), QStringLiteral("結果を開く…"));
        QCOMPARE(h.dialog.openResultButton()->toolTip(),
                 QStringLiteral("変換済みのパラメータファイル（.dat）を録音と一緒に開く（Ctrl+O）"));
        // Counts the file dialogs. Each one must be titled for opening a result, filter .dat
        // files, and start in the folder of the path box's recording.
        int asked = 0;
        const auto answer = [&](QFileDialog& dialog) {
            ++asked;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("結果を開く"));
            QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("パラメータファイル (*.dat)")});
            // Beside the recording named in the path box.
            QCOMPARE(dialog.directory().absolutePath(), QString::fromStdString(h.dir.path().string()));
        };
        // The first dialog is cancelled, so the button alone must open nothing.
        whenFileDialogShows(answer, QString());
        QTest::mouseClick(h.dialog.openResultButton(), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(h.dialog.results().count(), 0);

        h.dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h.dialog));
        whenFileDialogShows(answer, QStringLiteral("tone.dat"));
        // Ctrl+O pressed in the path box opens the same question. This time tone.dat is picked.
        QTest::keyClick(h.dialog.pathBox(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(asked, 2);
        app::ResultWindow* result = h.dialog.results().find((h.dir / "tone.dat").string());
        QVERIFY(result != nullptr);
        // tone.wav is found beside tone.dat without asking.
        QCOMPARE(result->files().inputPath, wave.string());
        // Opening a result does not touch the path box.
        QCOMPARE(h.dialog.pathBox()->text(), QString::fromStdString(wave.string())); // as it was
    }

    void aDroppedParameterFileOpensItsResult()
    {
        Harness h;
        const fs::path wave = h.writeTone("tone.wav");
        h.dialog.pathBox()->setText("before.wav");
        writeParameters(h.dir / "tone.dat", 7);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString((h.dir / "tone.dat").string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&h.dialog, &enter);
        // A .dat file is accepted on drag-enter, as a WAVE file is.
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&h.dialog, &dropped);
        QVERIFY(dropped.isAccepted());
        // Once the drop is over.
        QTRY_COMPARE(h.dialog.results().count(), 1);
        // QTRY_COMPARE spins the event loop until the window appears or the wait times out.
        QCOMPARE(h.dialog.results().find((h.dir / "tone.dat").string())->files().inputPath, wave.string());
        QCOMPARE(h.dialog.pathBox()->text(), QStringLiteral("before.wav"));
        // Dropping a .dat opens its result and starts no conversion.
        QCOMPARE(h.engine->units, 0);
    }

    // Off, the conversion is the plain one; on, it takes what `convert --decode` takes, by the
    // same road: the same .dat bytes, and the result window hears the decoded recording.
    void decodingIsOffUntilAskedFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("plainMessage");
        // Each row gives the file name, the sample rate, and the message the plain conversion
        // shows for it: a rate it refuses, or an extension it does not take as WAVE.
        QTest::newRow("22050 Hz") << "slow.wav" << 22050 << "44100又は48000Ｈｚにして下さい";
        QTest::newRow("named .wave") << "take.wave" << 44100 << "ＷＡＶＥファイルを指定して下さい";
    }

    void decodingIsOffUntilAskedFor()
    {
        QFETCH(QString, name);
        QFETCH(int, rate);
        QFETCH(QString, plainMessage);
        Harness h;
        h.dialog.job().useEngine(makeAnalysisEngine(EngineKind::Fast));
        QCheckBox* decode = h.dialog.decodeBox();
        QCOMPARE(decode->text(), QStringLiteral("他の形式も変換（FLAC、MP3、22050 Hz など）"));
        QVERIFY(decode->toolTip().contains(QStringLiteral("quillwave-cli convert --decode")));
        QVERIFY(!decode->isChecked());
        // ClickFocus keeps the box out of the Tab cycle checked in the earlier tests.
        QCOMPARE(decode->focusPolicy(), Qt::ClickFocus); // the Tab cycle stays as it was

        test::WaveSpec waveSpec;
        waveSpec.sampleRate = static_cast<std::uint32_t>(rate);
        // A tenth of a second at the row's rate: 2205 samples at 22050 Hz and 4410 at 44100 Hz.
        waveSpec.samples = test::sineSamples(rate / 10, waveSpec.sampleRate, {{440.0, 8000.0}});
        const fs::path input = h.dir / name.toStdString();
        test::writeFile(input, test::makeWave(waveSpec));
        h.dialog.pathBox()->setText(QString::fromStdString(input.string()));
        // With the box unchecked, the request carries no decoder.
        QVERIFY(!h.dialog.request().decoder);
        h.click(app::control::kConvert);
        QCOMPARE(h.shown.size(), size_t{1});
        QCOMPARE(QString::fromStdString(h.shown[0].text), plainMessage);
        // The refused plain conversion leaves no .dat named after the input.
        QVERIFY(!fs::exists(h.dir / (fs::path(name.toStdString()).stem().string() + ".dat")));

        QTest::mouseClick(decode, Qt::LeftButton);
        QVERIFY(decode->isChecked());
        h.click(app::control::kConvert);
        QCOMPARE(h.shown.size(), size_t{2});
        QCOMPARE(h.shown[1].text, std::string("終了しました"));
        QVERIFY(h.shown[1].dialogVisible);
        const fs::path dat = h.dir / (fs::path(name.toStdString()).stem().string() + ".dat");
        // What `convert --decode` writes of the same file.
        Converter converter;
        // The same input converted outside the dialog, with the decoder set directly, must give
        // identical bytes.
        ConversionRequest alone;
        alone.inputPath = input.string();
        alone.outputPath = (h.dir / "alone.dat").string();
        alone.decoder = decode::decodeToWave;
        QVERIFY(converter.convert(alone).finished());
        QCOMPARE(test::readFile(dat), test::readFile(h.dir / "alone.dat"));

        app::ResultWindow* result = h.dialog.results().find(dat.string());
        QVERIFY(result != nullptr);
        QCOMPARE(result->files().inputPath, input.string());
        // The recording loads in the background, so this waits before reading its data.
        result->waitUntilLoaded();
        QCOMPARE(result->data().recording, app::RecordingState::Loaded);
        QCOMPARE(result->data().sampleRate, 44100);
        QVERIFY(result->data().original != nullptr);
        // The decoded recording plays at 44100 Hz in both rows. The 2205 samples at 22050 Hz come
        // back as 4410.
        QCOMPARE(result->data().original->size(), std::size_t{4410});
    }

    void decodingSaysWhyAFileCannotBeRead_data() { test::addLanguageRows(); }

    void decodingSaysWhyAFileCannotBeRead()
    {
        QFETCH(Language, language);
        const test::Speaking speaking(language);
        Harness h;
        test::writeFile(h.dir / "notes.txt", {'n', 'o', 't', 'e', 's'});
        h.dialog.pathBox()->setText(QString::fromStdString((h.dir / "notes.txt").string()));
        // Checking the box directly switches decoding on, so the .txt path reaches the decoder.
        h.dialog.decodeBox()->setChecked(true);
        h.click(app::control::kConvert);
        QCOMPARE(h.shown.size(), size_t{1});
        // The message in the window's language, the decoder's own reason under it.
        const std::string reason = "\nlibsndfile cannot read it: Format not recognised.";
        QCOMPARE(h.shown[0].text,
                 (language == Language::English ? "Could not decode the file" : "デコードできませんでした") + reason);
        // The failure is a plain message without a warning icon, and no window opens and no
        // conversion runs.
        QCOMPARE(h.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.dialog.results().count(), 0);
        QCOMPARE(h.engine->units, 0);
    }

    void withDecodingBrowseAndDropOfferEveryRecording()
    {
        Harness h;
        h.dialog.decodeBox()->setChecked(true);
        QStringList filters;
        whenFileDialogShows([&filters](QFileDialog& dialog) { filters = dialog.nameFilters(); }, QString());
        h.click(app::control::kBrowse);
        // With decoding on, the browse dialog offers two filters: recordings, then all files.
        QCOMPARE(filters.size(), 2);
        QVERIFY(filters[0].startsWith(QStringLiteral("録音 (")));
        // Each pattern must appear whole, followed by a blank or by the closing bracket, so one
        // pattern cannot match inside another.
        for (const char* pattern : {"*.wav", "*.WAV", "*.flac", "*.mp3", "*.ogg", "*.aiff", "*.wave"})
            QVERIFY2(filters[0].contains(QString::fromLatin1(pattern) + QLatin1Char(' ')) ||
                         filters[0].contains(QString::fromLatin1(pattern) + QLatin1Char(')')),
                     pattern);
        QCOMPARE(filters[1], QStringLiteral("すべてのファイル (*)"));

        const QString flac = QString::fromStdString((h.dir / "take.flac").string());
        test::writeFile(h.dir / "take.flac", {'f', 'L', 'a', 'C'});
        h.dialog.decodeBox()->setChecked(false);
        // With decoding off, a .flac drop is refused, as a non-WAVE file is.
        QVERIFY(!dropFile(h.dialog, flac));
        QCOMPARE(h.dialog.pathBox()->text(), QString());
        h.dialog.decodeBox()->setChecked(true);
        QVERIFY(dropFile(h.dialog, flac));
        QCOMPARE(h.dialog.pathBox()->text(), flac);
        // Even with decoding on, a .txt drop is refused.
        QVERIFY(!dropFile(h.dialog, QString::fromStdString((h.dir / "notes.txt").string())));
        QCOMPARE(h.engine->units, 0);
    }
};

// QTEST_MAIN supplies main(), and the .moc include builds the Q_OBJECT test class declared in this
// file.
QTEST_MAIN(ConverterDialogTest)
#include "converter_dialog_test.moc"
