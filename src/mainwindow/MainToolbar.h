#pragma once

#include <QToolBar>

namespace tally {

class ItemActions;

// Six image-only buttons, one per item command, in the table's order with
// its separators. The buttons show the shared item actions; a click
// triggers the action.
class MainToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    void setupButtons(const ItemActions& actions);
    // The height setupButtons fixes, in pixels.
    static int designedHeight();
};

} // namespace tally
