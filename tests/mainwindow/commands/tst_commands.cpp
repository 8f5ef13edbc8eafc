// The commands on items as the user starts them: keys (with their exact
// modifiers), toolbar, list menu and double-clicks; what each does to the
// data file; copying with Retry and Cancel; and a reload that lands while
// a dialog is open.

#include "mainwindow/ListContextMenu.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/ItemActions.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/harness/WindowHarness.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using namespace tally;
using tally::testing::accepted;
using tally::testing::WindowHarness;

namespace {

const QString A = QStringLiteral("a");
const QString B = QStringLiteral("b");
const QString C = QStringLiteral("c");

// A window over a file of three items, shown, with "b" selected.
void startWithItems(WindowHarness& h, bool select = true) {
    // b is row 1 and has the format "000", so its value 5 copies as "005", as the tables expect.
    h.writeFile({{A, 1, {}}, {B, 5, QStringLiteral("000")}, {C, 9, {}}});
    h.start();
    h.show();
    QCOMPARE(h.items().count(), 3);
    if (select)
        h.select(B);
}

// What one user action set off, in words, so one table can say it.
struct Effects {
    // Holds a reference to the harness, so an Effects must not outlive the harness it watches.
    WindowHarness& h;
    // Counts and file bytes taken at construction; seen() reports only what happened after this
    // point.
    qsizetype editorCalls, messages, clipboardSets;
    QByteArray file;

    explicit Effects(WindowHarness& harness)
        : h(harness), editorCalls(h.editor.calls.size()), messages(h.fake.messageBox.calls.size()),
          clipboardSets(h.fake.clipboard.sets), file(h.fileBytes()) {}

    // The parts always come in a fixed order: editor calls, then confirm, then copy, then saved.
    // So "copy 006, saved b=6" reads the same whatever order the window actually did them in.
    QString seen() const {
        QStringList out;
        for (qsizetype i = editorCalls; i < h.editor.calls.size(); ++i) {
            const auto& call = h.editor.calls.at(i);
            // One entry per new editor call: "editor new" for an added item, otherwise "editor
            // name" or "editor value" depending on which field the editor was asked to focus.
            out << (call.newItem ? QStringLiteral("editor new")
                                 : (call.focusName ? QStringLiteral("editor name")
                                                   : QStringLiteral("editor value")));
        }
        // Any number of new message boxes gives a single "confirm"; likewise any number of
        // clipboard sets gives one "copy" with the last text.
        if (h.fake.messageBox.calls.size() > messages)
            out << QStringLiteral("confirm");
        if (h.fake.clipboard.sets > clipboardSets)
            out << QStringLiteral("copy ") + h.fake.clipboard.text;
        if (h.fileBytes() != file) {
            const int row = h.rowNamed(B);
            // The saved value is read from the model, not the file, with -1 when b is no longer
            // listed.
            out << QStringLiteral("saved b=%1").arg(row < 0 ? -1 : h.items().item(row).value);
        }
        return out.isEmpty() ? QStringLiteral("nothing") : out.join(QStringLiteral(", "));
    }
};

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data();
    void keys();
    void keysReachTheFocusedControl();
    void toolbar();
    void toolbarButtons_data();
    void toolbarButtons();
    void gridMenuEntries_data();
    void gridMenuEntries();
    void gridMenuEnabledStates_data();
    void gridMenuEnabledStates();
    void doubleClick_data();
    void doubleClick();
    void noSelectedRow_data();
    void noSelectedRow();

    void addItem();
    void addCancelled();
    void editItem_data();
    void editItem();
    void editUnchangedStillSaves();
    void deleteItem_data();
    void deleteItem();
    void stepAtBounds_data();
    void stepAtBounds();
    void ctrlCopiesRaisedValueAfterSave();

    void copy();
    void copyRetryThenSuccess();
    void copyCancel();

    void reloadDuringEdit_data();
    void reloadDuringEdit();
    void reloadDuringDelete_data();
    void reloadDuringDelete();
};

void TestCommands::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    const int none = Qt::NoModifier;
    // Only the exact modifiers count: Insert with Shift, Ctrl+Shift or Alt does nothing, and Ctrl
    // alone copies.
    QTest::newRow("Insert") << int(Qt::Key_Insert) << none << "editor new";
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "nothing";
    QTest::newRow("Ctrl+Shift+Insert")
        << int(Qt::Key_Insert) << int(Qt::ControlModifier | Qt::ShiftModifier) << "nothing";
    QTest::newRow("Alt+Insert") << int(Qt::Key_Insert) << int(Qt::AltModifier) << "nothing";
    QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << "copy 005";
    QTest::newRow("F2") << int(Qt::Key_F2) << none << "editor name";
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << int(Qt::ControlModifier) << "nothing";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "confirm";
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "nothing";
    // "+" is typed with Shift, and "=" and "_" act as its unshifted and shifted twins; keypad keys
    // step as well.
    QTest::newRow("+") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << "saved b=6";
    QTest::newRow("=") << int(Qt::Key_Equal) << none << "saved b=6";
    QTest::newRow("-") << int(Qt::Key_Minus) << none << "saved b=4";
    QTest::newRow("_") << int(Qt::Key_Underscore) << int(Qt::ShiftModifier) << "saved b=4";
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << "saved b=6";
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << "saved b=4";
    QTest::newRow("Alt++") << int(Qt::Key_Plus) << int(Qt::AltModifier) << "nothing";
    // Ctrl as the key's own event had it, even when released since.
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << int(Qt::ControlModifier)
                            << "copy 006, saved b=6";
    QTest::newRow("a letter") << int(Qt::Key_X) << none << "nothing";
}

void TestCommands::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    WindowHarness h;
    startWithItems(h);
    // Cancel answers the Delete confirmation, so that row reports "confirm" with the file
    // unchanged.
    h.fake.messageBox.answers = {QMessageBox::Cancel};
    const Effects effects(h);
    h.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(effects.seen(), effect);
}

void TestCommands::keysReachTheFocusedControl() {
    WindowHarness h;
    startWithItems(h);
    h.list()->setFocus();
    QTRY_VERIFY(h.list()->hasFocus());
    // Counts key presses reaching the list. Returning false lets each press go on, so the window's
    // handling still runs.
    struct Counter : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            // The bool comparison adds 1 for each KeyPress and 0 for any other event.
            keys += e->type() == QEvent::KeyPress;
            return false;
        }
    } counter;
    h.list()->installEventFilter(&counter);
    h.key(Qt::Key_Equal);
    h.key(Qt::Key_F1);
    // Both keys reach the list, and the window still acts on both: F1 opens the read-me once, and
    // "=" raises b, file row 1, from 5 to 6.
    QCOMPARE(counter.keys, 2);
    QCOMPARE(h.fake.readMe.opens, 1);
    QCOMPARE(h.fileItems().at(1).value, 6);
}

void TestCommands::toolbar() {
    WindowHarness h;
    startWithItems(h);
    MainToolbar* tb = h.window->toolbar();
    const QList<QAction*> actions = tb->actions();
    QCOMPARE(actions.size(), 9);
    const QStringList tips = {QStringLiteral("Добавит элемент (Ins)"),
                              {},
                              QStringLiteral("Редактировать элемент (F2)"),
                              QStringLiteral("Копировать значение элемента (Ctrl+Ins)"),
                              {},
                              QStringLiteral("Увеличить значение элемента (+)"),
                              QStringLiteral("Уменьшить значение элемента (-)"),
                              {},
                              QStringLiteral("Удалить элемент (Del)")};
    for (int i = 0; i < 9; ++i) {
        QAction* a = actions.at(i);
        // An empty tip marks a separator, so the separators sit at indices 1, 4 and 7 of the nine
        // actions.
        QCOMPARE(a->isSeparator(), tips.at(i).isEmpty());
        if (a->isSeparator())
            continue;
        QCOMPARE(a->toolTip(), tips.at(i));
        QVERIFY(!a->icon().isNull());
        QVERIFY(a->isEnabled());
        auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a));
        QVERIFY(button);
        // The picture is the button's only face.
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    QCOMPARE(tb->iconSize(), QSize(24, 24));
    QCOMPARE(tb->height(), 46);
    // Never disabled, even with no row selected.
    h.list()->clearSelection();
    for (QAction* a : actions)
        QVERIFY(a->isEnabled());
}

void TestCommands::toolbarButtons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("effect");
    QTest::newRow("AddItem") << "AddItem"
                             << "editor new";
    QTest::newRow("EditItem") << "EditItem"
                              << "editor name";
    QTest::newRow("CopyValue") << "CopyValue"
                               << "copy 005";
    QTest::newRow("IncValue") << "IncValue"
                              << "saved b=6";
    QTest::newRow("DecValue") << "DecValue"
                              << "saved b=4";
    QTest::newRow("DelItem") << "DelItem"
                             << "confirm";
}

void TestCommands::toolbarButtons() {
    QFETCH(QString, name);
    QFETCH(QString, effect);
    WindowHarness h;
    startWithItems(h);
    h.fake.messageBox.answers = {QMessageBox::Cancel};
    // The button's object name must map back to its command through itemCommandNamed.
    const std::optional<ItemCommand> command = itemCommandNamed(name);
    QVERIFY(command);
    QAction* button = h.window->itemActions()->action(*command);
    QVERIFY(button);
    QCOMPARE(button->objectName(), name);
    const Effects effects(h);
    QTest::mouseClick(h.window->toolbar()->widgetForAction(button), Qt::LeftButton);
    QCOMPARE(effects.seen(), effect);
}

void TestCommands::gridMenuEntries_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<ItemCommand>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("effect");
    // The index is the entry's place in the menu, around the separators at 1, 4 and 7. The caption
    // carries the key after a tab.
    QTest::newRow("0") << 0 << ItemCommand::Add << "Добавить элемент\tIns"
                       << "editor new";
    QTest::newRow("2") << 2 << ItemCommand::Edit << "Редактировать элемент\tF2"
                       << "editor name";
    QTest::newRow("3") << 3 << ItemCommand::Copy << "Копировать значение элемента\tCtrl+Ins"
                       << "copy 005";
    QTest::newRow("5") << 5 << ItemCommand::Raise << "Увеличить значение элемента\t+"
                       << "saved b=6";
    QTest::newRow("6") << 6 << ItemCommand::Lower << "Уменьшить значение элемента\t-"
                       << "saved b=4";
    QTest::newRow("8") << 8 << ItemCommand::Delete << "Удалить элемент\tDel"
                       << "confirm";
}

void TestCommands::gridMenuEntries() {
    QFETCH(int, index);
    QFETCH(ItemCommand, command);
    QFETCH(QString, caption);
    QFETCH(QString, effect);
    WindowHarness h;
    startWithItems(h);
    h.fake.messageBox.answers = {QMessageBox::Cancel};
    ListContextMenu* menu = h.window->listMenu();
    QCOMPARE(menu->actions().size(), 9);
    for (int separator : {1, 4, 7})
        QVERIFY(menu->actions().at(separator)->isSeparator());
    QAction* entry = h.window->itemActions()->action(command);
    // The menu entry is the very same QAction object the window's item actions hold.
    QCOMPARE(menu->actions().at(index), entry);
    QCOMPARE(entry->text(), caption);
    // The toolbar shows the very same action.
    QVERIFY(h.window->toolbar()->actions().contains(entry));
    // No accelerator: the keys are the window's.
    QVERIFY(entry->shortcut().isEmpty());
    const Effects effects(h);
    entry->trigger();
    QCOMPARE(effects.seen(), effect);
}

void TestCommands::gridMenuEnabledStates_data() {
    QTest::addColumn<bool>("onRow");
    QTest::newRow("on a row") << true;
    QTest::newRow("below the last row") << false;
}

void TestCommands::gridMenuEnabledStates() {
    QFETCH(bool, onRow);
    WindowHarness h;
    startWithItems(h);
    const QPoint p =
        onRow ? h.cellCenter(2, 0)
              : QPoint(20, h.list()->visualRect(h.list()->model()->index(2, 0)).bottom() + 8);
    ListContextMenu* menu = h.window->listMenu();
    QList<bool> enabled;
    bool popped = false;
    // The single-shot timer runs from the event loop while the menu is up, so states are read and
    // Add is triggered while the menu is shown, and the menu is then closed.
    QTimer::singleShot(0, this, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        popped = shown == menu;
        // The six non-separator entries. Add is enabled either way, and the rest are enabled only
        // when the click hit a row.
        for (int i : {0, 2, 3, 5, 6, 8})
            enabled << menu->actions().at(i)->isEnabled();
        // Choosing "add" from the menu reaches the command.
        h.window->itemActions()->action(ItemCommand::Add)->trigger();
        menu->close();
    });
    const Effects effects(h);
    QTest::mouseClick(h.list()->viewport(), Qt::RightButton, {}, p);
    QTRY_VERIFY(popped);
    QCOMPARE(enabled, (QList<bool>{true, onRow, onRow, onRow, onRow, onRow}));
    QCOMPARE(effects.seen(), QStringLiteral("editor new"));
    // The toolbar shares the entries; once the menu is gone its buttons are
    // all enabled again.
    for (QAction* a : h.window->toolbar()->actions())
        QVERIFY(a->isEnabled());
}

void TestCommands::doubleClick_data() {
    // Columns 0 to 4 are name, value, copy, "+" and "-". Ctrl comes from the fake keyboard, not
    // from the click.
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("effect");
    QTest::newRow("name") << 0 << false << "editor name";
    QTest::newRow("value") << 1 << false << "editor value";
    QTest::newRow("c") << 2 << false << "copy 005";
    QTest::newRow("+") << 3 << false << "saved b=6";
    QTest::newRow("-") << 4 << false << "saved b=4";
    QTest::newRow("Ctrl and +: copies the raised value") << 3 << true << "copy 006, saved b=6";
}

void TestCommands::doubleClick() {
    QFETCH(int, column);
    QFETCH(bool, ctrl);
    QFETCH(QString, effect);
    WindowHarness h;
    startWithItems(h, false);
    // Selecting c first shows that the double-click moves the selection to b, the row it hit.
    h.select(C); // the double-click selects the row it hit
    h.fake.keyboard.ctrl = ctrl;
    const Effects effects(h);
    h.doubleClick(h.cellCenter(h.rowNamed(B), column));
    QCOMPARE(effects.seen(), effect);
    QCOMPARE(h.list()->selectedRow(), h.rowNamed(B));

    // Below the last row: nothing.
    const Effects below(h);
    // A point 8 pixels below the last row, so the hit test finds no row and nothing runs.
    const int y = h.list()->visualRect(h.list()->model()->index(2, 0)).bottom() + 8;
    h.doubleClick(QPoint(h.cellCenter(0, column).x(), y));
    QCOMPARE(h.list()->hitRow(), -1);
    QCOMPARE(below.seen(), QStringLiteral("nothing"));
}

void TestCommands::noSelectedRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("+") << int(Qt::Key_Plus) << int(Qt::ShiftModifier);
    QTest::newRow("-") << int(Qt::Key_Minus) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier);
}

void TestCommands::noSelectedRow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowHarness h;
    startWithItems(h, false);
    QCOMPARE(h.list()->selectedRow(), -1);
    const Effects effects(h);
    h.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(effects.seen(), QStringLiteral("nothing"));
    // Beyond doing nothing visible, no command with a missing row clears the clipboard, beeps or
    // reports an error.
    QCOMPARE(h.fake.clipboard.clears, 0);
    QCOMPARE(h.fake.beep.beeps, 0);
    QVERIFY(h.fake.errorReporter.calls.isEmpty());
}

void TestCommands::addItem() {
    WindowHarness h;
    startWithItems(h);
    h.editor.answer = [](const NumberItem&) { return accepted(A, 77, QStringLiteral("#")); };
    h.key(Qt::Key_Insert);
    QCOMPARE(h.editor.calls.size(), 1);
    // A new item starts the editor from a default NumberItem, with the name field focused.
    QCOMPARE(h.editor.calls.at(0).given, NumberItem{});
    QVERIFY(h.editor.calls.at(0).newItem);
    QVERIFY(h.editor.calls.at(0).focusName);
    // A second row of the same name.
    const QVector<NumberItem> file = h.fileItems();
    // A duplicate name is allowed: the file keeps both "a" rows, the old one first and the added
    // one after it.
    QCOMPARE(file.size(), 4);
    QCOMPARE(file.at(0), (NumberItem{A, 1, {}}));
    QCOMPARE(file.at(1), (NumberItem{A, 77, QStringLiteral("#")}));
    // The added row is the one in hand, not "b".
    QCOMPARE(h.list()->selectedRow(), 1);
    QCOMPARE(h.items().item(1), (NumberItem{A, 77, QStringLiteral("#")}));
}

void TestCommands::addCancelled() {
    WindowHarness h;
    h.start();
    h.show();
    h.key(Qt::Key_Insert);
    QCOMPARE(h.editor.calls.size(), 1);
    // With no answer set, the editor yields no item, and on an empty start no data file gets
    // created.
    QVERIFY(!QFileInfo::exists(h.dataFile()));
    QCOMPARE(h.items().count(), 0);
}

void TestCommands::editItem_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("accepted: renamed, moved, saved") << true;
    QTest::newRow("cancelled: nothing") << false;
}

void TestCommands::editItem() {
    QFETCH(bool, ok);
    WindowHarness h;
    startWithItems(h);
    h.editor.answer = [ok](const NumberItem&) -> std::optional<NumberItem> {
        if (ok)
            return accepted(QStringLiteral("d"), 12, QStringLiteral("0.0"));
        return std::nullopt;
    };
    const QByteArray before = h.fileBytes();
    h.key(Qt::Key_F2);
    QCOMPARE(h.editor.calls.size(), 1);
    QCOMPARE(h.editor.calls.at(0).given, (NumberItem{B, 5, QStringLiteral("000")}));
    QVERIFY(!h.editor.calls.at(0).newItem);
    QVERIFY(h.editor.calls.at(0).focusName);
    if (!ok) {
        QCOMPARE(h.fileBytes(), before);
        QCOMPARE(h.items().name(1), B);
        return;
    }
    // Renamed from b to "d", the item moves after c in both the file and the list, and the
    // selection follows it to row 2.
    QCOMPARE(h.fileItems(),
             (QVector<NumberItem>{
                 {A, 1, {}}, {C, 9, {}}, {QStringLiteral("d"), 12, QStringLiteral("0.0")}}));
    QCOMPARE(h.items().name(2), QStringLiteral("d"));
    QCOMPARE(h.list()->selectedRow(), 2);
}

void TestCommands::editUnchangedStillSaves() {
    WindowHarness h;
    startWithItems(h);
    h.editor.answer = [](const NumberItem& given) { return std::optional<NumberItem>(given); };
    const auto before = h.window->store().lastFileTime();
    h.key(Qt::Key_F2);
    // Accepting the item unchanged still rewrites the file, so the stored file time moves.
    QVERIFY(h.window->store().lastFileTime() != before);
    QCOMPARE(h.fileItems().at(1), (NumberItem{B, 5, QStringLiteral("000")}));
}

void TestCommands::deleteItem_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("OK") << QMessageBox::Ok;
    QTest::newRow("Cancel") << QMessageBox::Cancel;
}

void TestCommands::deleteItem() {
    QFETCH(QMessageBox::StandardButton, answer);
    WindowHarness h;
    startWithItems(h);
    h.fake.messageBox.answers = {answer};
    const QByteArray before = h.fileBytes();
    h.key(Qt::Key_Delete);
    QCOMPARE(h.fake.messageBox.calls.size(), 1);
    // The prompt quotes the item's name and asks for confirmation; only Ok removes it from the
    // file and the list.
    QCOMPARE(h.fake.messageBox.calls.at(0).text, QStringLiteral("\"b\"\n\nУдалить этот элемент?"));
    QCOMPARE(h.fake.messageBox.calls.at(0).icon, desktop::MessageIcon::Question);
    QCOMPARE(h.fake.messageBox.calls.at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
    if (answer == QMessageBox::Ok) {
        QCOMPARE(h.fileItems(), (QVector<NumberItem>{{A, 1, {}}, {C, 9, {}}}));
        QCOMPARE(h.items().count(), 2);
    } else {
        QCOMPARE(h.fileBytes(), before);
        QCOMPARE(h.items().count(), 3);
    }
}

void TestCommands::stepAtBounds_data() {
    QTest::addColumn<qint32>("value");
    QTest::addColumn<int>("key");
    QTest::addColumn<qint32>("expected");
    // 2147483647 is the largest qint32, so it cannot be raised, and 0 cannot be lowered. One step
    // short of either bound still works.
    QTest::newRow("raise the largest: refused") << 2147483647 << int(Qt::Key_Plus) << 2147483647;
    QTest::newRow("lower zero: refused") << 0 << int(Qt::Key_Minus) << 0;
    QTest::newRow("raise to the largest") << 2147483646 << int(Qt::Key_Plus) << 2147483647;
    QTest::newRow("lower to zero") << 1 << int(Qt::Key_Minus) << 0;
}

void TestCommands::stepAtBounds() {
    QFETCH(qint32, value);
    QFETCH(int, key);
    QFETCH(qint32, expected);
    WindowHarness h;
    h.writeFile({{B, value, QStringLiteral("0")}});
    h.start();
    h.show();
    h.select(B);
    // Ctrl is held, so a step that goes through also copies, and the check below shows that a
    // refused one copies nothing.
    h.fake.keyboard.ctrl = true; // a refused step copies nothing either
    const QByteArray before = h.fileBytes();
    // The write time is taken so a refused step is shown not to rewrite the file at all, not just
    // to rewrite the same bytes.
    const auto time =
        std::filesystem::last_write_time(QFile::encodeName(h.dataFile()).toStdString());
    h.key(Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(h.items().item(0).value, expected);
    if (expected == value) {
        QCOMPARE(h.fileBytes(), before);
        QVERIFY(std::filesystem::last_write_time(QFile::encodeName(h.dataFile()).toStdString()) ==
                time);
        QCOMPARE(h.fake.clipboard.sets, 0);
        QCOMPARE(h.fake.beep.beeps, 0);
    } else {
        QCOMPARE(h.fileItems().at(0).value, expected);
        QCOMPARE(h.fake.clipboard.text, QString::number(expected));
    }
}

void TestCommands::ctrlCopiesRaisedValueAfterSave() {
    // The clipboard notes what the file held when the copy came.
    struct NotingClipboard : fakes::FakeClipboard {
        WindowHarness* h = nullptr;
        QVector<NumberItem> fileAtCopy;
        // Records the file's items at the moment of each copy, then copies as usual.
        Status setClipboardText(const QString& t) override {
            fileAtCopy = h->fileItems();
            return FakeClipboard::setClipboardText(t);
        }
    };
    WindowHarness h;
    NotingClipboard clipboard;
    clipboard.h = &h;
    h.clipboardOverride = &clipboard;
    h.writeFile({{B, 41, QStringLiteral("000")}});
    h.start();
    h.show();
    h.select(B);
    h.fake.keyboard.ctrl = true;

    // The step is saved first: a copy that fails keeps its Retry/Cancel
    // open as long as the user likes, and the step must not wait on it.
    h.key(Qt::Key_Plus, Qt::ControlModifier);
    // 41 rises to 42 and copies as "042" through the "000" format; the file already held 42 when
    // the copy came, and the successful copy beeps once.
    QCOMPARE(clipboard.text, QStringLiteral("042"));
    QCOMPARE(clipboard.fileAtCopy.at(0).value, 42);
    QCOMPARE(h.fileItems().at(0).value, 42);
    QCOMPARE(h.fake.beep.beeps, 1);

    // Whatever started the command.
    h.window->itemActions()->action(ItemCommand::Raise)->trigger();
    QCOMPARE(clipboard.text, QStringLiteral("043"));
    QCOMPARE(clipboard.fileAtCopy.at(0).value, 43);
    QCOMPARE(h.fileItems().at(0).value, 43);
}

void TestCommands::copy() {
    WindowHarness h;
    startWithItems(h);
    h.window->commands().execute(ItemCommand::Copy);
    QCOMPARE(h.fake.clipboard.text, QStringLiteral("005"));
    // One clear and one beep for one successful copy.
    QCOMPARE(h.fake.clipboard.clears, 1);
    QCOMPARE(h.fake.beep.beeps, 1);
    QVERIFY(h.fake.errorReporter.calls.isEmpty());
    // Command names are exact.
    QCOMPARE(itemCommandNamed(QStringLiteral("CopyValue")), ItemCommand::Copy);
    // Lookup is case- and whitespace-sensitive, and failed lookups leave the clipboard alone.
    QVERIFY(!itemCommandNamed(QStringLiteral("copyvalue")));
    QVERIFY(!itemCommandNamed(QStringLiteral(" CopyValue")));
    QCOMPARE(h.fake.clipboard.clears, 1);
}

void TestCommands::copyRetryThenSuccess() {
    WindowHarness h;
    startWithItems(h);
    // One queued failure: the first set fails and the retry succeeds.
    h.fake.clipboard.setFailures = {Error{-1, QStringLiteral("clipboard busy")}};
    int beepsWhileOpen = -1;
    h.fake.errorReporter.whileOpen = [&] { beepsWhileOpen = h.fake.beep.beeps; };
    h.fake.errorReporter.answers = {ErrorChoice::Retry};
    h.key(Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(h.fake.errorReporter.calls.size(), 1);
    const auto& call = h.fake.errorReporter.calls.at(0);
    QCOMPARE(call.buttons, ErrorButtons::RetryCancel);
    QCOMPARE(call.message,
             QStringLiteral("Не удалось скопировать элемент, применив к нему настроенный формат."));
    QCOMPARE(call.error.description, QStringLiteral("clipboard busy"));
    // No beep while the error dialog is open; the single beep comes only after the retried copy
    // works.
    QCOMPARE(beepsWhileOpen, 0);
    QCOMPARE(h.fake.beep.beeps, 1);
    // The clipboard is cleared once per attempt, so a failure and a retry make two clears.
    QCOMPARE(h.fake.clipboard.clears, 2);
    QCOMPARE(h.fake.clipboard.text, QStringLiteral("005"));
}

void TestCommands::copyCancel() {
    WindowHarness h;
    startWithItems(h);
    h.fake.clipboard.setFailures = {Error{-1, QStringLiteral("clipboard busy")}};
    h.fake.errorReporter.answers = {ErrorChoice::Cancel};
    h.key(Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(h.fake.errorReporter.calls.size(), 1);
    QCOMPARE(h.fake.clipboard.sets, 1);
    QCOMPARE(h.fake.beep.beeps, 0);
    // The failed attempt left the clipboard empty, and Cancel makes no second attempt.
    QCOMPARE(h.fake.clipboard.text, QString()); // emptied by the failed attempt

    // A retry when the row has gone in the meantime fails again and asks again.
    WindowHarness gone;
    startWithItems(gone);
    gone.fake.clipboard.setFailures = {Error{-1, QStringLiteral("clipboard busy")}};
    gone.fake.errorReporter.answers = {ErrorChoice::Retry, ErrorChoice::Cancel};
    // The selection is cleared while the error is shown, so the retry finds no row and fails. The
    // error is reported a second time, and Cancel then ends it.
    gone.fake.errorReporter.whileOpen = [&] { gone.list()->clearSelection(); };
    gone.window->commands().copyValue();
    QCOMPARE(gone.fake.errorReporter.calls.size(), 2);
    QCOMPARE(gone.fake.beep.beeps, 0);
}

void TestCommands::reloadDuringEdit_data() {
    QTest::addColumn<bool>("rowStays");
    QTest::newRow("the item is still in the file") << true;
    QTest::newRow("the item has gone from the file") << false;
}

void TestCommands::reloadDuringEdit() {
    QFETCH(bool, rowStays);
    WindowHarness h;
    startWithItems(h);
    qsizetype rowsWhileOpen = -1;
    h.editor.answer = [&](const NumberItem&) {
        // Another program rewrites the file while the dialog is open; the
        // watch stands still until the command is done.
        QVector<NumberItem> other = {{A, 1, {}}, {QStringLiteral("aa"), 3, {}}, {C, 9, {}}};
        if (rowStays)
            other.push_back({B, 5, QStringLiteral("000")});
        h.writeFile(other);
        h.tick();
        // The tick inside the dialog leaves the list at its three rows until the command ends.
        rowsWhileOpen = h.items().count();
        return accepted(QStringLiteral("b2"), 50, QStringLiteral("0"));
    };
    h.key(Qt::Key_F2);
    QCOMPARE(rowsWhileOpen, qsizetype(3));
    QCOMPARE(h.list()->selectedRow(), h.rowNamed(QStringLiteral("b2")));
    const QVector<NumberItem> file = h.fileItems();
    // Either way the edited item ends up as "b2" in the reloaded file: it replaces b where b
    // remains, and is added where b has gone. "aa" from the other program is kept.
    QCOMPARE(file, (QVector<NumberItem>{{A, 1, {}},
                                        {QStringLiteral("aa"), 3, {}},
                                        {QStringLiteral("b2"), 50, QStringLiteral("0")},
                                        {C, 9, {}}}));
    QCOMPARE(h.items().count(), 4);
}

void TestCommands::reloadDuringDelete_data() {
    QTest::addColumn<bool>("rowStays");
    QTest::newRow("the item is still in the file") << true;
    QTest::newRow("the item has gone from the file") << false;
}

void TestCommands::reloadDuringDelete() {
    QFETCH(bool, rowStays);
    WindowHarness h;
    startWithItems(h);
    QVector<NumberItem> other = {{A, 1, {}}, {C, 9, {}}, {QStringLiteral("d"), 4, {}}};
    if (rowStays)
        other.push_back({B, 5, QStringLiteral("000")});
    // While the confirmation is open the file is rewritten, a tick runs, and the selection moves
    // to c.
    h.fake.messageBox.whileOpen = [&] {
        h.writeFile(other);
        h.tick();
        h.select(C);
    };
    h.fake.messageBox.answers = {QMessageBox::Ok};
    h.key(Qt::Key_Delete);
    // "c", selected after the reload, stays; "b" is gone either way.
    QCOMPARE(h.fileItems(),
             (QVector<NumberItem>{{A, 1, {}}, {C, 9, {}}, {QStringLiteral("d"), 4, {}}}));
    QCOMPARE(h.items().count(), 3);
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
