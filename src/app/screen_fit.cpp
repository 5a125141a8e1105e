#include "app/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quillwave::app {
namespace {

// The window manager's frame around the owner, as the window will get one like it. Before the
// owner has been framed, a title bar's worth is kept free above.
QMargins frameOf(const QWidget& owner)
{
    const QRect inner = owner.geometry();
    const QRect outer = owner.frameGeometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return frame;
    if (frame.isNull())
        frame.setTop(owner.fontMetrics().height() * 2);
    // On a scaled screen a border of one device pixel is less than one pixel here, and rounds
    // away.
    return frame + QMargins(1, 1, 1, 1);
}

// Moves `start` along one axis so that [start, start + length) lies within [low, high).
int clampedStart(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

} // namespace

void fitWithinScreen(QWidget& window, const QWidget& owner)
{
    QScreen* screen = owner.screen() != nullptr ? owner.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(owner);
    const QSize room = area.size().shrunkBy(frame);
    window.resize(window.size().boundedTo(room).expandedTo(window.minimumSizeHint()));

    QRect outer(QPoint(), window.size().grownBy(frame));
    outer.moveCenter(owner.frameGeometry().center());
    outer.moveTo(clampedStart(outer.left(), outer.width(), area.left(), area.right() + 1),
                 clampedStart(outer.top(), outer.height(), area.top(), area.bottom() + 1));
    // A window's position is that of its frame.
    window.move(outer.topLeft());
}

} // namespace quillwave::app
