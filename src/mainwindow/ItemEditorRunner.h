#pragma once

#include "editor/frmItemEditor.h"
#include "store/Items.h"

#include <functional>

class QWidget;

namespace tally {

// Runs the item editor for one add or one edit: loads it owned by the
// window, InitForm, shows it modally, releases it. The record tells the
// outcome. Tests put a scripted editor in its place.
using ItemEditorRunner = std::function<void(QWidget* owner, CItemEditorExchange& IEE, bool NewItem,
                                            bool TittleWasClicked)>;

// The real dialog with the given services.
ItemEditorRunner makeItemEditorRunner(ItemEditorServices services);

} // namespace tally
