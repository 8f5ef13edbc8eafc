#pragma once

#include "mainwindow/ItemCommand.h"

#include <QMap>
#include <QToolBar>

namespace tally {

// Six image-only buttons, one per item command, in the table's order with
// its separators. The buttons are never disabled; a click passes the
// command on.
class MainToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    void setupButtons();
    QAction* button(ItemCommand command) const { return m_buttons.value(command); }

Q_SIGNALS:
    void commandClicked(ItemCommand command);

private:
    QMap<ItemCommand, QAction*> m_buttons;
};

} // namespace tally
