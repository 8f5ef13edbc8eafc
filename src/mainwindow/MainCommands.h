#pragma once

#include "mainwindow/ItemEditorRunner.h"
#include "services/desktop/DesktopServices.h"
#include "services/vba/LocaleProfile.h"

#include <QString>
#include <functional>

class QWidget;

namespace tally {

class GridContextMenu;
class ItemCollection;
class NumberList;

// The commands on items, started from the toolbar, the list menu, the keys
// and double-clicks. Each acts on the list's selected row (adding needs
// none) and ends every change with the window's SaveItems.
class MainCommands {
public:
    struct Surface {
        QWidget* owner = nullptr;
        NumberList* list = nullptr;
        ItemCollection* items = nullptr;
        GridContextMenu* gridMenu = nullptr;
        desktop::DesktopServices services;
        vba::LocaleProfile locale = vba::LocaleProfile::current();
        ItemEditorRunner runEditor;
        // Writes the whole collection; the window stops its change watch
        // around it. False when the write failed and the user cancelled.
        std::function<bool()> saveItems;
    };

    explicit MainCommands(Surface surface);

    void ExecuteCommand(const QString& Key);

    void AddItemCommand();
    void EditItemCommand(bool FocusName);
    void DeleteItemCommand();
    // What a step did, for a command from outside the window.
    struct StepOutcome {
        bool stepped = false; // false at the bound: nothing changed
        bool copied = false;  // the copy was asked for and made
        bool saved = false;
    };
    // "+" and "-" on the selected row. The copy comes with Ctrl held, as
    // for the keys, or when alsoCopy asks for it (a script's --copy).
    StepOutcome ChangeValueCommand(int Delta, bool alsoCopy = false);
    // True when the selected row's text reached the clipboard.
    bool CopyValueCommand();

    // The double-click on a cell, by the column of the press that began it.
    void ListDoubleClick();
    // Enables the row entries when a row lies under the point (list
    // viewport coordinates), then shows the menu there and waits.
    void ShowGridContextMenu(int X, int Y);
    void PrepareGridContextMenu(int X, int Y);
    void GridContextEntryClicked(int index);

private:
    Status CopyOnce();
    int findRowAfterDialog(quint64 rowId, const NumberItem& shown) const;

    Surface m_s;
};

} // namespace tally
