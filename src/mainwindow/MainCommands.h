#pragma once

#include "mainwindow/ItemCommand.h"
#include "mainwindow/ItemEditorRunner.h"
#include "services/desktop/DesktopServices.h"
#include "services/vba/LocaleProfile.h"

#include <QPoint>
#include <functional>

class QWidget;

namespace tally {

class ListContextMenu;
class ItemCollection;
class NumberList;

// The commands on items, started from the toolbar, the list menu, the keys
// and double-clicks. Each acts on the list's selected row (adding needs
// none) and ends every change with the window's saveItems.
class MainCommands {
public:
    struct Surface {
        QWidget* owner = nullptr;
        NumberList* list = nullptr;
        ItemCollection* items = nullptr;
        ListContextMenu* listMenu = nullptr;
        desktop::DesktopServices services;
        vba::LocaleProfile locale = vba::LocaleProfile::current();
        ItemEditorRunner runEditor;
        // Writes the whole collection; the window stops its change watch
        // around it. False when the write failed and the user cancelled.
        std::function<bool()> saveItems;
    };

    explicit MainCommands(Surface surface);

    void execute(ItemCommand command);

    void addItem();
    void editItem(bool focusName);
    void deleteItem();
    // What a step did.
    struct StepOutcome {
        bool stepped = false; // false at the bound: nothing changed
        bool copied = false;  // a copy was asked for and made
        bool saved = false;
    };
    // "+" and "-" on the selected row. The copy comes with Ctrl held, as
    // for the keys, or when alsoCopy asks for it (a script's --copy).
    StepOutcome changeValue(int delta, bool alsoCopy = false);
    // True when the selected row's text reached the clipboard.
    bool copyValue();

    // A command from outside the window (a script over the session bus) on
    // the row named exactly so, case and all: the row is selected and the
    // command runs as the window's own would, with its beep, its
    // Retry/Cancel boxes and its one save. Raise and Lower also copy when
    // alsoCopy asks.
    enum class NamedResult { Done, NoSuchItem, AmbiguousName, CannotStep, CopyFailed, SaveFailed };
    struct NamedOutcome {
        NamedResult result = NamedResult::Done;
        int matches = 0; // rows with the name
    };
    NamedOutcome runOnNamed(ItemCommand command, const QString& name, bool alsoCopy = false);

    // The double-click on a cell, by the column of the press that began it.
    void listDoubleClick();
    // Enables the row entries when a row lies under the point (list
    // viewport coordinates), then shows the menu there and waits.
    void showListMenu(QPoint pos);
    void prepareListMenu(QPoint pos);

private:
    Status copyOnce();
    int findRowAfterDialog(quint64 rowId, const NumberItem& shown) const;

    Surface m_s;
};

} // namespace tally
