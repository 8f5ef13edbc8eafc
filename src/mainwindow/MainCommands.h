#pragma once

#include "mainwindow/ItemCommand.h"
#include "mainwindow/ItemEditorRunner.h"
#include "desktop/DesktopServices.h"
#include "vba/LocaleProfile.h"
#include "store/DataStore.h"
#include "store/ItemCollection.h"

#include <QPoint>
#include <functional>

class QWidget;

namespace tally {

class ListContextMenu;
class NumberList;

// The commands on items, started from the toolbar, the list menu, the keys
// and double-clicks. Each acts on the item selected when it started (adding
// needs none) and hands its change to the window's applyChange, which runs
// it on the rows as the file holds them at that moment: the chosen item is
// found there again by its RowId, else by name and copy format.
//
// While a command runs (its dialogs spin nested event loops) the window's
// change watch stands still, so no reload lands between the user's choice
// and the change.
class MainCommands {
public:
    using Change = DataStore::Change;

    struct Surface {
        QWidget* owner = nullptr;
        NumberList* list = nullptr;
        ItemCollection* items = nullptr;
        ListContextMenu* listMenu = nullptr;
        desktop::DesktopServices services;
        vba::LocaleProfile locale = vba::LocaleProfile::current();
        ItemEditorRunner runEditor;
        // Applies the change to fresh rows and saves it; a failed save asks
        // the user to retry. False when nothing was saved in the end (the
        // change refused, or the user cancelled the retry).
        std::function<bool(const Change&)> applyChange;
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

    // A command (with any dialog it opened) is running.
    bool inProgress() const { return m_running > 0; }

    // The chosen item in the rows: the row with its id, else the first with
    // its name and copy format (its value may have changed meanwhile), else
    // -1.
    static int findChosenRow(const ItemCollection& items, ItemCollection::RowId id,
                             const NumberItem& chosen);

private:
    class Running;
    Status copyOnce();

    Surface m_s;
    int m_running = 0;
};

} // namespace tally
