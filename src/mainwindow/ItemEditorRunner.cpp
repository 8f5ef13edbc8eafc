#include "mainwindow/ItemEditorRunner.h"

namespace tally {

ItemEditorRunner makeItemEditorRunner(ItemEditorServices services) {
    return [services](QWidget* owner, const NumberItem& item, bool newItem, bool focusName) {
        return runItemEditor(services, owner, item, newItem, focusName);
    };
}

} // namespace tally
