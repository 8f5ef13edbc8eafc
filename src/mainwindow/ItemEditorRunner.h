#pragma once

#include "editor/ItemEditorDialog.h"
#include "store/Items.h"

#include <functional>
#include <optional>

class QWidget;

namespace tally {

// Runs the item editor for one add or one edit, owned by the window, and
// returns the accepted item (nothing when the user did not confirm). Tests
// put a scripted editor in its place.
using ItemEditorRunner = std::function<std::optional<NumberItem>(
    QWidget* owner, const NumberItem& item, bool newItem, bool focusName)>;

// The real dialog with the given services.
ItemEditorRunner makeItemEditorRunner(ItemEditorServices services);

} // namespace tally
