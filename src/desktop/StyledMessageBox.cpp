#include "desktop/StyledMessageBox.h"

#include "desktop/AppTitle.h"

#include <QApplication>
#include <QPushButton>

namespace tally::desktop {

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

    box.exec();

    const auto* clicked = box.clickedButton();
    if (clicked && clicked == retry)
        return QMessageBox::Retry;
    if (clicked && clicked == ok)
        return QMessageBox::Ok;
    return cancel ? QMessageBox::Cancel : QMessageBox::Ok;
}

} // namespace tally::desktop
