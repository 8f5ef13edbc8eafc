#include "services/desktop/StyledMessageBox.h"

#include "services/desktop/AppTitle.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tally::desktop {

namespace {
constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;
constexpr int ResultRetry = 4;

QMessageBox::Icon iconFor(int style) {
    switch (style & 0xF0) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Callers build their texts with CR LF line breaks; a label shows a bare CR
// as a glyph.
QString plainLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

int execStyledMessageBox(QWidget* owner, const QString& text, const QString& details, int style) {
    if (!owner)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();

    QMessageBox box(owner);
    box.setWindowTitle(applicationTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(plainLines(text));
    if (!details.isEmpty())
        box.setInformativeText(plainLines(details));
    box.setIcon(iconFor(style));

    QPushButton* ok = nullptr;
    QPushButton* retry = nullptr;
    QPushButton* cancel = nullptr;
    switch (style & 0x0F) {
    case 1:
        ok = box.addButton(QMessageBox::Ok);
        cancel = box.addButton(QMessageBox::Cancel);
        break;
    case 5:
        retry = box.addButton(QMessageBox::Retry);
        cancel = box.addButton(QMessageBox::Cancel);
        break;
    default:
        ok = box.addButton(QMessageBox::Ok);
        break;
    }
    box.setDefaultButton(ok ? ok : retry);
    box.setEscapeButton(cancel ? cancel : ok);

    box.exec();

    const auto* clicked = box.clickedButton();
    if (clicked && clicked == retry)
        return ResultRetry;
    if (clicked && clicked == ok)
        return ResultOk;
    return cancel ? ResultCancel : ResultOk;
}

} // namespace tally::desktop
