#include "mainwindow/MainToolbar.h"

#include "desktop/Twips.h"

#include <QIcon>

namespace tally {

namespace {
constexpr int ToolbarHeightTwips = 690;
constexpr int ImageSizePixels = 24;
} // namespace

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("toolbar"));
}

void MainToolbar::setupButtons() {
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(ImageSizePixels, ImageSizePixels));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedHeight(desktop::twipsToPixels(ToolbarHeightTwips));

    for (const ItemCommandInfo& info : itemCommands()) {
        if (info.separatorBefore)
            addSeparator();
        const QIcon icon(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(info.icon)));
        // Images only: no caption, the tooltip stays.
        QAction* action = addAction(icon, QString());
        action->setObjectName(QLatin1String(info.objectName));
        action->setToolTip(QString::fromUtf8(info.tooltip));
        // With no caption, a screen reader would find the button nameless:
        // it says the command's caption; the tooltip, key included, stays
        // its description. The buttons stay out of the Tab chain, as
        // toolbars keep them: every command has its key on the list.
        QWidget* button = widgetForAction(action);
        button->setAccessibleName(QString::fromUtf8(info.caption));
        button->setAccessibleDescription(QString::fromUtf8(info.tooltip));
        const ItemCommand command = info.command;
        m_buttons.insert(command, action);
        connect(action, &QAction::triggered, this,
                [this, command] { Q_EMIT commandClicked(command); });
    }
}

} // namespace tally
