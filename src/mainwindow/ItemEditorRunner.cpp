#include "mainwindow/ItemEditorRunner.h"

#include <memory>

namespace tally {

ItemEditorRunner makeItemEditorRunner(ItemEditorServices services) {
    return
        [services](QWidget* owner, CItemEditorExchange& IEE, bool NewItem, bool TittleWasClicked) {
            auto editor = std::make_unique<frmItemEditor>(services, owner);
            editor->InitForm(IEE, NewItem, TittleWasClicked);
            editor->exec();
        };
}

} // namespace tally
