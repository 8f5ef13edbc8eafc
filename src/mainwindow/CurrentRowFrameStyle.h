#pragma once

#include <QProxyStyle>

namespace tally {

// The desktop's style with one change for the number list: the frame around
// the current row is a plain dotted outline. Some styles fill it with a pale
// shade of the selection colour, which makes a row that is only current look
// selected although no command acts on it.
class CurrentRowFrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    CurrentRowFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace tally
