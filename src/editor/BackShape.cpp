#include "editor/BackShape.h"

#include <QPainter>

namespace tally {

BackShape::BackShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void BackShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    painter.setBrush(palette().button());
    // The border lies on the rectangle's outermost pixels, as a thin pen draws
    // inside the bounds.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tally
