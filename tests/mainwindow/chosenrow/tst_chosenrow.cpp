// What the user sees is what the commands act on: the row drawn as
// selected is the row "+", F2 and Ctrl+Insert reach, a row that is only
// current wears a plain frame, the row just added or edited is the one in
// hand, and a script's command on a named item leaves the user's selection
// alone.

#include "mainwindow/MainCommands.h"
#include "mainwindow/NumberList.h"
#include "mainwindow/WindowCounterCommands.h"
#include "mainwindow/harness/WindowHarness.h"

#include <QHeaderView>
#include <QTest>
// After QTest: its templates use the name S.
#include "helpers/TextLiterals.h"

using namespace tally;
using namespace tally::testing;

namespace {

const QVector<NumberItem> ThreeItems = {
    {S("Акт Бета"), 5, QString()}, {S("Бюджет"), 1, QString()}, {S("Дата"), 3, QString()}};

// The selected row's name, or "" when none is selected.
QString selectedName(const WindowHarness& h) {
    // selectedRow() gives -1 when nothing is selected, and the empty name then stands for that
    // case, which matches the "" entries in the data tables.
    const int row = h.list()->selectedRow();
    return row < 0 ? QString() : h.items().name(row);
}

// The current row (where the next arrow key starts), or -1.
int currentRow(const NumberList* list) {
    // An invalid current index maps to -1, the same value selectedRow() uses for none, so the two
    // can be compared directly in every case.
    return list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

// Shown, active, and the list holding the keyboard.
void showFocused(WindowHarness& h) {
    h.show();
    h.window->activateWindow();
    // Keys sent by the harness must land on the list, so the test waits for activation and then
    // polls until the list holds focus.
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    h.list()->setFocus();
    QTRY_VERIFY(h.list()->hasFocus());
}

// Reads the saved file rather than the model, so it checks what was written. The first item with
// the name wins, and -1 means no item had it.
int valueInFile(const WindowHarness& h, const QString& name) {
    for (const NumberItem& item : h.fileItems()) {
        if (item.name == name)
            return item.value;
    }
    return -1;
}

} // namespace

class TestChosenRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selectionAndCurrentAgree_data();
    void selectionAndCurrentAgree();
    void currentOnlyRowIsDrawnAsAFrame();
    void addedOrEditedRowIsInHand_data();
    void addedOrEditedRowIsInHand();
    void scriptLeavesTheUsersSelection_data();
    void scriptLeavesTheUsersSelection();
};

// In every case one Down selects "Акт Бета". After "start" and "delete" nothing is current, so
// Down lands on row 0. After "add" and "edit" the new or renamed name sorts to row 0, so Down
// moves to row 1, where "Акт Бета" now sits.
void TestChosenRow::selectionAndCurrentAgree_data() {
    QTest::addColumn<QString>("action");
    // The row selected after the action ("" for none), then after one Down.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("afterDown");
    QTest::newRow("start") << S("start") << QString() << S("Акт Бета");
    QTest::newRow("delete") << S("delete") << QString() << S("Акт Бета");
    QTest::newRow("add") << S("add") << S("Аааа новый") << S("Акт Бета");
    QTest::newRow("edit") << S("edit") << S("Аист") << S("Акт Бета");
}

void TestChosenRow::selectionAndCurrentAgree() {
    QFETCH(QString, action);
    QFETCH(QString, selected);
    QFETCH(QString, afterDown);
    WindowHarness h;
    h.writeFile(ThreeItems);
    h.start();
    showFocused(h);
    if (action == S("delete")) {
        h.select(S("Бюджет"));
        // Ok confirms the deletion, so the count drops from three to two.
        h.fake.messageBox.answers = {QMessageBox::Ok};
        h.key(Qt::Key_Delete);
        QCOMPARE(h.items().count(), 2);
    } else if (action == S("add")) {
        h.select(S("Акт Бета"));
        h.editor.answer = [](const NumberItem&) { return accepted(S("Аааа новый"), 0, {}); };
        h.key(Qt::Key_Insert);
        QCOMPARE(h.items().count(), 4);
    } else if (action == S("edit")) {
        h.select(S("Дата"));
        h.editor.answer = [](const NumberItem&) { return accepted(S("Аист"), 3, {}); };
        h.key(Qt::Key_F2);
        // "Аист" sorts ahead of "Акт Бета", so the renamed item moves from the last row to the
        // first.
        QCOMPARE(h.rowNamed(S("Аист")), 0);
    }
    QCOMPARE(selectedName(h), selected);
    // The current row must be the selected one, so the next arrow key starts from the row drawn as
    // selected.
    QCOMPARE(currentRow(h.list()), h.list()->selectedRow());

    h.key(Qt::Key_Down);
    QCOMPARE(selectedName(h), afterDown);
    QCOMPARE(currentRow(h.list()), h.list()->selectedRow());
}

void TestChosenRow::currentOnlyRowIsDrawnAsAFrame() {
    // A bare list over its own collection, with no window or harness, so only the list's own
    // painting is compared.
    ItemCollection items(QLocale(QLocale::English));
    items.replaceAll(ThreeItems);
    NumberList list;
    list.setupColumns(&items);
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    QTRY_VERIFY(list.hasFocus());

    // Row 2 selected, row 1 only current (as Ctrl+Up leaves it).
    list.selectRow(2);
    // NoUpdate moves the current index to row 1 and leaves the selection on row 2.
    list.selectionModel()->setCurrentIndex(list.model()->index(1, 0),
                                           QItemSelectionModel::NoUpdate);
    QCOMPARE(list.selectedRow(), 2);
    const QRect cell = list.visualRect(list.model()->index(1, 0));
    // The band covers row 1 across the whole header length, so every column's part of the row is
    // checked.
    const QRect band(0, cell.top(), list.header()->length(), cell.height());
    const QImage current = list.viewport()->grab().toImage();
    // The same row, neither current nor selected.
    list.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const QImage plain = list.viewport()->grab().toImage();

    // Each pixel that differs between the two grabs must lie on the band's outer edge. A filled
    // current row would also change pixels inside the band and fail here.
    int frameDifferences = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (current.pixel(x, y) == plain.pixel(x, y))
                continue;
            const bool onEdge = y == band.top() || y == band.bottom() || x == band.left() ||
                                x == band.right();
            QVERIFY2(onEdge, qPrintable(QStringLiteral("row filled at %1,%2").arg(x).arg(y)));
            ++frameDifferences;
        }
    }
    // The frame is there: the keyboard user sees where the next key starts.
    QVERIFY(frameDifferences > band.width() / 2);

    // The selected row is drawn in the selection colour.
    const QRect selectedCell = list.visualRect(list.model()->index(2, 0));
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
    // Samples two pixels in from the right edge of the selected row's first cell, at its vertical
    // middle, and expects the active Highlight colour.
    QCOMPARE(QColor(plain.pixel(selectedCell.right() - 2, selectedCell.center().y())), highlight);
}

void TestChosenRow::addedOrEditedRowIsInHand_data() {
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("name");
    // The names are picked so the new or renamed row sorts last, first, or among the 200 numbered
    // rows, as the row labels say.
    QTest::newRow("added, sorted last") << true << S("Яблоко");
    QTest::newRow("added, sorted first") << true << S("Аааа новый");
    QTest::newRow("added between") << true << S("Счёт 150а");
    QTest::newRow("edited, sorted last") << false << S("Ящик");
    QTest::newRow("edited, sorted between") << false << S("Счёт 150а");
}

void TestChosenRow::addedOrEditedRowIsInHand() {
    QFETCH(bool, add);
    QFETCH(QString, name);
    WindowHarness h;
    QVector<NumberItem> many;
    // Names run "Счёт 000" to "Счёт 199", each with its index as its value. With this many rows, a
    // row sorted far away lies outside the viewport unless the list scrolls to it.
    for (int i = 0; i < 200; ++i)
        many.push_back({QStringLiteral("Счёт %1").arg(i, 3, 10, QLatin1Char('0')), i, QString()});
    h.writeFile(many);
    h.start();
    showFocused(h);
    h.select(S("Счёт 005"));
    h.editor.answer = [name](const NumberItem& given) {
        // The answer keeps the given value and copy format and changes only the name.
        return accepted(name, given.value, given.copyFormat);
    };
    h.key(add ? Qt::Key_Insert : Qt::Key_F2);
    QCOMPARE(h.items().count(), add ? 201 : 200);

    QCOMPARE(selectedName(h), name);
    QCOMPARE(currentRow(h.list()), h.list()->selectedRow());
    const QRect shown = h.list()->visualRect(h.list()->model()->index(h.rowNamed(name), 0));
    // The row's rectangle lies inside the viewport, so the list has scrolled the row into view.
    QVERIFY(h.list()->viewport()->rect().contains(shown));

    // "+" raises the item in hand.
    const int before = valueInFile(h, name);
    h.key(Qt::Key_Plus, Qt::ShiftModifier);
    QCOMPARE(valueInFile(h, name), before + 1);
    // "Счёт 004" still holds 4, so the step reached only the row in hand.
    QCOMPARE(valueInFile(h, S("Счёт 004")), 4);
}

void TestChosenRow::scriptLeavesTheUsersSelection_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("userSelected"); // "" for none
    // Дата's value in the file and the clipboard's text afterwards.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("clipboard");
    for (const QString& selected : {S("Акт Бета"), QString()}) {
        // QByteArray, so the literal joins into row names such as "raise (a row selected)".
        const QByteArray on = selected.isEmpty() ? " (nothing selected)" : " (a row selected)";
        // "Дата" starts at 3. Raise gives 4, lower gives 2, and copy and get leave it at 3. With
        // an empty copy format the copied text is the bare number, and only the copying commands
        // set the clipboard.
        QTest::newRow("raise" + on) << S("raise") << selected << 4 << QString();
        QTest::newRow("lower" + on) << S("lower") << selected << 2 << QString();
        QTest::newRow("raise and copy" + on) << S("raise copy") << selected << 4 << S("4");
        QTest::newRow("copy" + on) << S("copy") << selected << 3 << S("3");
        QTest::newRow("get" + on) << S("get") << selected << 3 << QString();
    }
}

void TestChosenRow::scriptLeavesTheUsersSelection() {
    QFETCH(QString, command);
    QFETCH(QString, userSelected);
    QFETCH(int, value);
    QFETCH(QString, clipboard);
    WindowHarness h;
    h.writeFile(ThreeItems);
    h.start();
    showFocused(h);
    if (!userSelected.isEmpty())
        h.select(userSelected);
    const int currentBefore = currentRow(h.list());
    // Commands on a named item, run directly against the window rather than through keys or the
    // selection.
    WindowCounterCommands commands(*h.window);

    CommandOutcome outcome;
    if (command == S("raise"))
        outcome = commands.step(S("Дата"), StepDirection::Up, false);
    else if (command == S("lower"))
        outcome = commands.step(S("Дата"), StepDirection::Down, false);
    else if (command == S("raise copy"))
        outcome = commands.step(S("Дата"), StepDirection::Up, true);
    else if (command == S("copy"))
        outcome = commands.copy(S("Дата"));
    else
        outcome = commands.get(S("Дата"));
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    // The outcome's text is the item's value after the command, written as a decimal.
    QCOMPARE(outcome.text, QString::number(value));
    QCOMPARE(valueInFile(h, S("Дата")), value);
    QCOMPARE(h.fake.clipboard.text, clipboard);

    QCOMPARE(selectedName(h), userSelected);
    QCOMPARE(currentRow(h.list()), currentBefore);
    // The user's next "+" reaches the user's row, or nothing.
    const QByteArray before = h.fileBytes();
    h.key(Qt::Key_Plus, Qt::ShiftModifier);
    if (userSelected.isEmpty())
        QCOMPARE(h.fileBytes(), before);
    else
        QCOMPARE(valueInFile(h, userSelected), 6);
    QCOMPARE(valueInFile(h, S("Дата")), value);
}

QTEST_MAIN(TestChosenRow)
#include "tst_chosenrow.moc"
