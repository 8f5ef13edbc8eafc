#include "mainwindow/MainToolbar.h"

#include "mainwindow/CommandKeys.h"
#include "services/desktop/Twips.h"

#include <QIcon>

namespace tally {

namespace {
struct Button {
    QString key;
    const char* caption;
    const char* tooltip;
    const char* image;
};

// Position 1 to 9; an empty key is a separator.
QList<Button> Buttons() {
    return {
        {keys::AddItem(), "Добавить элемент", "Добавит элемент (Ins)", "IDB_TB_ADD_ITEM"},
        {{}, nullptr, nullptr, nullptr},
        {keys::EditItem(), "Редактировать элемент", "Редактировать элемент (F2)",
         "IDB_TB_EDIT_ITEM"},
        {keys::CopyValue(), "Копировать значение элемента",
         "Копировать значение элемента (Ctrl+Ins)", "IDB_TB_COPY_VALUE"},
        {{}, nullptr, nullptr, nullptr},
        {keys::IncValue(), "Увеличить значение элемента", "Увеличить значение элемента (+)",
         "IDB_TB_INC_VALUE"},
        {keys::DecValue(), "Уменьшить значение элемента", "Уменьшить значение элемента (-)",
         "IDB_TB_DEC_VALUE"},
        {{}, nullptr, nullptr, nullptr},
        {keys::DelItem(), "Удалить элемент", "Удалить элемент (Del)", "IDB_TB_DEL_ITEM"},
    };
}

constexpr int ToolbarHeightTwips = 690;
constexpr int ImageSizePixels = 24;
} // namespace

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("tbMain"));
}

void MainToolbar::SetupToolbar() {
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(ImageSizePixels, ImageSizePixels));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedHeight(desktop::twipsToPixels(ToolbarHeightTwips));

    for (const Button& b : Buttons()) {
        if (b.key.isEmpty()) {
            addSeparator();
            continue;
        }
        const QIcon icon(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(b.image)));
        QAction* action = addAction(icon, QString::fromUtf8(b.caption));
        action->setObjectName(b.key);
        action->setData(b.key);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        const QString key = b.key;
        connect(action, &QAction::triggered, this, [this, key] { Q_EMIT ButtonClicked(key); });
    }
    // Images only: the captions go, the tooltips stay.
    for (QAction* action : actions()) {
        const QString tip = action->toolTip();
        action->setIconText(QString());
        action->setText(QString());
        action->setToolTip(tip);
    }
}

QAction* MainToolbar::button(const QString& key) const {
    for (QAction* action : actions()) {
        if (!action->isSeparator() && action->data().toString() == key)
            return action;
    }
    return nullptr;
}

} // namespace tally
