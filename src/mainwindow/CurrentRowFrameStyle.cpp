#include "mainwindow/CurrentRowFrameStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace tally {

CurrentRowFrameStyle::CurrentRowFrameStyle() = default;

void CurrentRowFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                         QPainter* painter, const QWidget* widget) const {
    const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
    if (element != PE_FrameFocusRect || !focus) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The list tells the frame what it stands on: the selection, or the
    // list's own background. The outline takes the text colour of that.
    const QPalette& palette = focus->palette;
    const bool onSelection = focus->backgroundColor == palette.color(QPalette::Highlight);
    QPen pen(palette.color(onSelection ? QPalette::HighlightedText : QPalette::Text));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(0);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(focus->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace tally
