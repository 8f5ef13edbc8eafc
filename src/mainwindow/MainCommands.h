#pragma once

#include "mainwindow/ItemCommand.h"
#include "mainwindow/ItemEditorRunner.h"
#include "desktop/DesktopServices.h"
#include "vba/LocaleProfile.h"
#include "commands/ChangeRunner.h"
#include "store/ItemCollection.h"
#include "store/ItemOperation.h"
#include "store/ValueRule.h"

#include <QPoint>
#include <functional>
#include <optional>

class QWidget;

namespace tally {

class ItemActions;
class ListContextMenu;
class NumberList;

// Where a change comes from. The user's own change stays shown, unsaved,
// after the user cancels its failed save; a script's leaves nothing behind.
enum class ChangeOrigin { User, Script };

// A change as the window carried it out.
struct AppliedChange {
    // The change as saved, or the failure that stopped it (the user
    // cancelled its Retry/Cancel).
    Result<ChangeResult> saved = ChangeResult{};
    // After Cancel on the user's own change: the change as shown, unsaved.
    std::optional<ChangeResult> shownUnsaved;

    // What the rows show of it now, if anything.
    std::optional<ChangeResult> shown() const {
        return saved ? std::optional<ChangeResult>(saved.value()) : shownUnsaved;
    }
};

// The commands on items, started from the toolbar, the list menu, the keys
// and double-clicks. Each acts on the item selected when it started (adding
// needs none, and selects the item it added) and hands its operation to the window's applyChange, which
// runs it as one transaction of the store on the rows as the file holds them
// at that moment: the chosen item is found there again as the collection
// finds the same item (ItemCollection::rowOf).
//
// One change at a time: a command the user starts while another change (or
// its dialog) is in progress does not start (the window's ChangeRunner).
// While a command runs (its dialogs spin nested event loops) the window's
// change watch stands still.
class MainCommands {
public:
    using ApplyChange = std::function<AppliedChange(const ItemOperation&, ChangeOrigin)>;

    struct Surface {
        QWidget* owner = nullptr;
        NumberList* list = nullptr;
        ItemCollection* items = nullptr;
        ListContextMenu* listMenu = nullptr;
        ItemActions* itemActions = nullptr;
        desktop::DesktopServices services;
        vba::LocaleProfile locale = vba::LocaleProfile::current();
        ItemEditorRunner runEditor;
        // Applies the operation as one transaction; a failure asks the
        // user to retry.
        ApplyChange applyChange;
        // The program's one change at a time.
        ChangeRunner* runner = nullptr;
    };

    explicit MainCommands(Surface surface);

    // The user's command: nothing when another change is in progress. A
    // key's command comes with the modifiers its event carried; any other
    // asks the keyboard.
    void execute(ItemCommand command,
                 std::optional<Qt::KeyboardModifiers> keyModifiers = std::nullopt);

    void addItem();
    void editItem(bool focusName);
    void deleteItem();
    // What a step did.
    struct StepOutcome {
        bool stepped = false; // the rows show it (saved, or kept unsaved)
        bool copied = false;  // a copy was asked for and made
        AppliedChange change;
    };
    // Raises or lowers the selected row's value by one ("+" and "-"). The
    // copy comes with Ctrl held, as for the keys, or when alsoCopy asks for
    // it (a script's --copy).
    StepOutcome stepSelected(StepDirection direction, bool alsoCopy = false);
    // How a copy reaches the journal: a transaction of its own, or in the
    // step's that it follows (recorded there already).
    enum class CopyRecord { OfItsOwn, WithTheStep };
    // True when the selected row's text reached the clipboard.
    bool copyValue(CopyRecord record = CopyRecord::OfItsOwn);
    // True when the text of the row with the id reached the clipboard.
    bool copyRow(ItemCollection::RowId id, CopyRecord record = CopyRecord::OfItsOwn);

    // A command from outside the window (a script over the session bus, in
    // a turn of the change runner) on the row named exactly so, case and
    // all: it acts on that row by its id, with the window's beep, its
    // Retry/Cancel boxes and its one save, and leaves the user's selection
    // where the user put it; a failed save leaves nothing of it behind.
    // Raise and Lower also copy when alsoCopy asks.
    enum class NamedCommand { Raise, Lower, Copy };
    enum class NamedResult { Done, NoSuchItem, AmbiguousName, CannotStep, CopyFailed, SaveFailed };
    struct NamedOutcome {
        NamedResult result = NamedResult::Done;
        int matches = 0; // rows with the name
        // The item the command acted on, as it is now (Done, CopyFailed).
        NumberItem item;
        // Why the save failed (SaveFailed).
        Error error;
    };
    // The journal records the change as coming from source.
    NamedOutcome runOnNamed(NamedCommand command, const QString& name, bool alsoCopy = false,
                            JournalSource source = JournalSource::DBus);

    // The double-click on a cell, by the column of the press that began it.
    void listDoubleClick();
    // Enables the row entries when a row lies under the point (list
    // viewport coordinates), then shows the menu there and waits.
    void showListMenu(QPoint pos);

    // A command (with any dialog it opened) is running.
    bool inProgress() const { return m_running > 0; }

private:
    class Running;
    // The command itself, in the caller's turn.
    void run(ItemCommand command);
    StepOutcome stepRow(ItemCollection::RowId id, const NumberItem& shown,
                        StepDirection direction, bool copyToo, ChangeOrigin origin);
    // One attempt at copying the row (-1: none selected): the copy is
    // recorded in the journal (its own Retry/Cancel when that fails:
    // recordCancelled, nothing copied) before the text goes to the clipboard.
    Status copyOnce(int row, CopyRecord record, bool& recordCancelled);
    // Copies with the Retry/Cancel box; rowNow finds the row at each attempt.
    bool copyWithRetry(const std::function<int()>& rowNow, CopyRecord record);
    // Every change of a command goes through here: recorded as m_source's.
    AppliedChange applyChange(const ItemOperation& operation, ChangeOrigin origin);

    Surface m_s;
    int m_running = 0;
    // Where the running command came from: the window's own, or a caller's
    // for the length of runOnNamed.
    JournalSource m_source = JournalSource::Window;
    // The running command's key event modifiers, when a key started it.
    std::optional<Qt::KeyboardModifiers> m_keyModifiers;
};

} // namespace tally
