/*
 * Exercises the job's progress dialog: where it opens and how big it is, its remaining-time text
 * in either phase, and that every way of closing it asks the job to abort. It also checks that
 * Enter does not cancel, and how DialogUnits turns unit rectangles into pixels. All cases share
 * one JobState and an owner window, made fresh by init and removed by cleanup. The dialog writes
 * abortRequested and progressWindow into that state, and refresh reads remainingSeconds and
 * firstPhase from it.
 */
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "app/appearance.h"
#include "app/dialog_units.h"
#include "app/progress_dialog.h"

using quillwave::JobState;
using quillwave::app::DialogUnits;
using quillwave::app::ProgressDialog;

class ProgressDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every case: a busy job whose window is flagged open, and an owner shown at a
    // known place, exposed so that mapToGlobal gives its real screen position.
    void init()
    {
        state = JobState{};
        state.busy = true;
        state.progressWindow = true;
        owner = new QWidget;
        owner->setGeometry(120, 90, 400, 300);
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner));
    }

    void cleanup() { delete owner; }

    void opensEmptyAtTheOwnersTopLeft()
    {
        auto* dialog = new ProgressDialog(state, owner);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("キャンセル"));
        QCOMPARE(dialog->text(), QString()); // nothing until the job's first check
        QCOMPARE(dialog->pos(), owner->mapToGlobal(QPoint(0, 0)));
        const DialogUnits units = DialogUnits::forFont(dialog->font());
        // Size and button are given in dialog units of the dialog's own font, so the comparison
        // holds whatever font the machine supplies.
        QCOMPARE(dialog->size(), units.toPixels(186, 60));
        QCOMPARE(dialog->cancelButton()->geometry(), units.toPixels(129, 33, 50, 20));
    }

    void refreshShowsTheEstimateOfEitherPhase_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("firstPhase");
        QTest::addColumn<QString>("text");
        // In every row the shown figure is the whole part of the seconds, even just below the next
        // integer (125.999999 shows 125, 0.999999 shows 0); only the first phase adds ＋α.
        QTest::newRow("analysis") << 125.999999 << true << QStringLiteral("残り時間約125＋α秒");
        QTest::newRow("levels") << 9.249999 << false << QStringLiteral("残り時間約9秒");
        QTest::newRow("rounded up, then truncated") << 1.749999 << false << QStringLiteral("残り時間約1秒");
        QTest::newRow("after the last unit") << 0.999999 << false << QStringLiteral("残り時間約0秒");
    }

    void refreshShowsTheEstimateOfEitherPhase()
    {
        QFETCH(double, seconds);
        QFETCH(bool, firstPhase);
        QFETCH(QString, text);
        ProgressDialog dialog(state, owner);
        state.remainingSeconds = seconds;
        state.firstPhase = firstPhase;
        // The text is taken from the state only when refresh is called, so the state is set first.
        dialog.refresh();
        QCOMPARE(dialog.text(), text);
    }

    void everyWayOfClosingAbortsTheJob_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("destroyed") << "delete";
    }

    void everyWayOfClosingAbortsTheJob()
    {
        QFETCH(QString, way);
        // QPointer turns null once the dialog is deleted, which lets the checks below tell the
        // delete way from the three that only close it.
        QPointer<ProgressDialog> dialog = new ProgressDialog(state, owner);
        if (way == "cancel")
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (way == "close")
            dialog->close();
        else if (way == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            delete dialog;

        QVERIFY(state.abortRequested);
        QVERIFY(!state.progressWindow);
        if (dialog) {
            QVERIFY(!dialog->isVisible()); // gone at once, deleted a moment later
            QVERIFY(dialog->isGone());
        }

        // The next job's window is open by the time the old one is finally deleted: that
        // deletion must leave the new job alone.
        state.abortRequested = false;
        state.progressWindow = true;
        // The state is re-armed first, as for a next job, then the pending deferred deletion is
        // run now: afterwards every way has left the pointer null, and the deletion must not touch
        // the new job's flags.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QVERIFY(!state.abortRequested);
        QVERIFY(state.progressWindow);
    }

    void enterDoesNotCancel()
    {
        ProgressDialog dialog(state, owner);
        // Return on the focused Cancel button and Enter on the dialog are both tried, since either
        // would otherwise be a natural way to press a default button.
        QTest::keyClick(dialog.cancelButton(), Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Enter);
        QVERIFY(!state.abortRequested);
        QVERIFY(dialog.isVisible());
    }

    void dialogUnitsConvertCornersAndRoundHalfUp()
    {
        // Units are a quarter of baseX across and an eighth of baseY down: x 20 → 30, y 15 → 22.5
        // → 23, right (20+90)·6/4 = 165, bottom (15+8)·12/8 = 34.5 → 35, giving width 135 and
        // height 12.
        const DialogUnits units(6, 12);
        QCOMPARE(units.toPixels(20, 15, 90, 8), QRect(30, 23, 135, 12)); // 22.5 rounds up
        // Corners, not sizes: 1 unit at x = 1 spans pixels 2 to 3, so controls meeting in
        // units meet in pixels.
        QCOMPARE(units.toPixels(1, 0, 1, 0).width(), 1);
        // x 0 → 0 and x 1 → 1.5 → 2 give width 2, while x 1 → 2 and x 2 → 3 give width 1.
        QCOMPARE(units.toPixels(0, 0, 1, 0).width(), 2);
        // 279·6/4 = 418.5 → 419 and 165·12/8 = 247.5 → 248.
        QCOMPARE(units.toPixels(279, 165), QSize(419, 248));

        const QFont font = quillwave::app::dialogFont();
        const DialogUnits fromFont = DialogUnits::forFont(font);
        // baseY follows the font's line height exactly; baseX is only held to a plausible range.
        QCOMPARE(fromFont.baseY(), QFontMetrics(font).height());
        QVERIFY(fromFont.baseX() >= 4 && fromFont.baseX() <= 10);
    }

private:
    JobState state;
    QWidget* owner = nullptr;
};

QTEST_MAIN(ProgressDialogTest)
#include "progress_dialog_test.moc"
