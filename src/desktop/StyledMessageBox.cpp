#include "desktop/StyledMessageBox.h"

#include "desktop/AppTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace tally::desktop {

namespace {

// The frame's own room beside the caption: its icon, the close, minimise and
// maximise buttons, and margins, as the common window managers draw them.
constexpr int FrameButtonsWidth = 160;

// A window manager elides a caption that does not fit the frame, and a box
// holding a short text ("INV-000042") is narrow: its caption would read
// "Pl…ll". A spacer as wide as the caption (measured in a bold face a little
// larger than the box's, as title bars usually draw it) keeps it whole.
void keepCaptionWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont captionFont = box.font();
    captionFont.setBold(true);
    if (captionFont.pointSizeF() > 0)
        captionFont.setPointSizeF(captionFont.pointSizeF() * 1.15);
    const int width =
        QFontMetrics(captionFont).horizontalAdvance(box.windowTitle()) + FrameButtonsWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QMessageBox::StandardButton execStyledMessageBox(QWidget* owner, const QString& text,
                                                 const QString& details, QMessageBox::Icon icon,
                                                 QMessageBox::StandardButtons buttons) {
    if (!owner)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();

    QMessageBox box(owner);
    box.setWindowTitle(applicationTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (!details.isEmpty())
        box.setInformativeText(details);
    box.setIcon(icon);

    if (!(buttons & (QMessageBox::Ok | QMessageBox::Retry)))
        buttons |= QMessageBox::Ok;
    QPushButton* ok = buttons.testFlag(QMessageBox::Ok) ? box.addButton(QMessageBox::Ok) : nullptr;
    QPushButton* retry =
        buttons.testFlag(QMessageBox::Retry) ? box.addButton(QMessageBox::Retry) : nullptr;
    QPushButton* cancel =
        buttons.testFlag(QMessageBox::Cancel) ? box.addButton(QMessageBox::Cancel) : nullptr;
    box.setDefaultButton(ok ? ok : retry);
    box.setEscapeButton(cancel ? cancel : ok);

    keepCaptionWhole(box);
    box.exec();

    const auto* clicked = box.clickedButton();
    if (clicked && clicked == retry)
        return QMessageBox::Retry;
    if (clicked && clicked == ok)
        return QMessageBox::Ok;
    return cancel ? QMessageBox::Cancel : QMessageBox::Ok;
}

} // namespace tally::desktop
