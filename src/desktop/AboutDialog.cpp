/*
 * Builds and shows the modal about box: the application title in a larger bold face, the version
 * line, the given description when there is one, the dedication in italics and the running Qt
 * version, beside a 64-pixel program icon and above one OK button. Every widget is a child of a
 * dialog on the stack, so all of it is destroyed when exec() returns.
 */
#include "desktop/AboutDialog.h"

#include "AppInfo.h"
#include "desktop/AppTitle.h"
#include "desktop/DesktopTexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace tally::desktop {

const QString& AboutDialog::dedication() {
    // Built once, on the first call, and kept for the program's life.
    static const QString text = QString::fromUtf8(texts::AboutDedication);
    return text;
}

namespace {
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text: a description or title holding markup characters is shown as written, never
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

void AboutDialog::showAbout(QWidget* owner, const QString& description) {
    const QString title = applicationTitle();

    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("aboutBox"));
    dialog.setWindowTitle(texts::aboutCaption(title));
    dialog.setModal(true);

    auto* icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/icons/A_MAIN.svg")).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    QLabel* titleLabel = plainLabel(title, &dialog);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    // A font set in pixels reports no positive point size; it then keeps its size and only turns
    // bold.
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
    titleLabel->setFont(bold);
    texts->addWidget(titleLabel);
    texts->addWidget(
        plainLabel(texts::aboutVersion(QString::fromUtf8(appinfo::VersionText)), &dialog));
    // An empty description adds no label, so the layout has no blank gap.
    if (!description.isEmpty())
        texts->addWidget(plainLabel(description, &dialog));
    QLabel* dedicationLabel = plainLabel(dedication(), &dialog);
    QFont italic = dedicationLabel->font();
    italic.setItalic(true);
    dedicationLabel->setFont(italic);
    texts->addWidget(dedicationLabel);
    texts->addWidget(plainLabel(texts::aboutQtVersion(QString::fromLatin1(qVersion())), &dialog));
    // The stretch holds the labels at the top when the icon column or the minimum width makes the
    // dialog taller than the texts.
    texts->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

    // Setting the dialog as parent installs this layout on it; the inner layouts become its
    // children through addLayout.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(body);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);

    // Blocks in a nested event loop until OK or closing, then the dialog goes out of scope.
    dialog.exec();
}

} // namespace tally::desktop
