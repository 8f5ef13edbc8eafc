/*
 * Helpers that act on a window or an edit widget; each does nothing, or returns false, when given
 * a null pointer.
 */
#include "desktop/WindowUtils.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tally::desktop {

void centerOnScreen(QWidget* window) {
    if (!window)
        return;
    // Uses the window's own screen, else the primary one; with no screen at all the window stays
    // where it is.
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    // A frame larger than the area would start left of or above it once centred. For example, a
    // 2000-pixel frame on a 1920-pixel area at x 0 centres at -40 and is moved to 0.
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window->move(frame.topLeft());
}

bool bringToFront(QWidget* window) {
    if (!window)
        return false;
    // showNormal comes first because raising a minimised window alone would leave it minimised.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

void requestClose(QWidget* window) {
    if (window)
        window->close();
}

void selectAllText(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->selectAll();
}

void paintWindowBackground(QWidget* window, QPainter& painter) {
    if (window)
        painter.fillRect(window->rect(), window->palette().color(QPalette::Window));
}

} // namespace tally::desktop
