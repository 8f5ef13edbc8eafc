#include "mainwindow/MainToolbar.h"

#include "mainwindow/ItemActions.h"
#include "mainwindow/ItemCommand.h"
#include "desktop/Twips.h"

#include <QAction>

namespace tally {

namespace {
constexpr int ToolbarHeightTwips = 690;
constexpr int ImageSizePixels = 24;
} // namespace

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("toolbar"));
}

int MainToolbar::designedHeight() {
    return desktop::twipsToPixels(ToolbarHeightTwips);
}

void MainToolbar::setupButtons(const ItemActions& actions) {
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(ImageSizePixels, ImageSizePixels));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedHeight(designedHeight());

    for (const ItemCommandInfo& info : itemCommands()) {
        if (info.separatorBefore)
            addSeparator();
        // Images only: the caption stays in the list menu, the tooltip here.
        QAction* action = actions.action(info.command);
        addAction(action);
        // With no caption shown, a screen reader would find the button
        // nameless: it says the command's caption; the tooltip, key
        // included, stays its description. The buttons stay out of the Tab
        // chain, as toolbars keep them: every command has its key on the
        // list.
        QWidget* button = widgetForAction(action);
        button->setAccessibleName(QString::fromUtf8(info.caption));
        button->setAccessibleDescription(action->toolTip());
    }
}

} // namespace tally
