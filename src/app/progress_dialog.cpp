/*
 * Shows a conversion's remaining time in a small fixed-size window laid out in dialog units of its
 * own font. It shares a `JobState` with the job: `refresh` reads the time and phase from it. The
 * button, Esc, the close box and destruction all end in `goAway`, which asks the job to abort and
 * marks the window gone.
 */
#include "app/progress_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "app/appearance.h"
#include "app/dialog_units.h"
#include "app/window_language.h"
#include "job/progress_clock.h"

namespace quillwave::app {

ProgressDialog::ProgressDialog(JobState& state, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      state_(state)
{
    setFont(dialogFont());
    setWindowTitle(QStringLiteral("Dialog"));
    const DialogUnits units = DialogUnits::forFont(font());
    // With a horizontal base of 6 and a 16-pixel line height, these 186 by 60 units come to 279 by
    // 120 pixels.
    setFixedSize(units.toPixels(186, 60));

    line_ = new QLabel(this);
    line_->setGeometry(units.toPixels(7, 7, 150, 12));
    line_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line_->setTextFormat(Qt::PlainText);

    cancel_ = new QPushButton(tr("キャンセル"), this);
    cancel_->setGeometry(units.toPixels(129, 33, 50, 20));
    // Enter must not cancel a long conversion by accident; only a deliberate click, the
    // close box or Esc does.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::cancel);

    // Set at the owner's top-left corner on screen.
    if (owner != nullptr)
        move(owner->mapToGlobal(QPoint(0, 0)));
    show();
}

ProgressDialog::~ProgressDialog() { goAway(); }

void ProgressDialog::refresh()
{
    line_->setText(QString::fromStdString(progressText(state_.remainingSeconds, state_.firstPhase, windowLanguage())));
}

QString ProgressDialog::text() const { return line_->text(); }

// Esc lands here, so it cancels the job like the button instead of only closing the dialog.
void ProgressDialog::reject() { cancel(); }

void ProgressDialog::closeEvent(QCloseEvent* event)
{
    cancel();
    event->accept();
}

void ProgressDialog::cancel()
{
    goAway();
    // Deleted later: this runs inside the window's own event handling.
    deleteLater();
}

void ProgressDialog::goAway()
{
    // This guard makes the destructor's call a no-op after a cancel.
    if (gone_)
        return;
    gone_ = true;
    state_.abortRequested = true;
    state_.progressWindow = false;
    hide();
}

} // namespace quillwave::app
