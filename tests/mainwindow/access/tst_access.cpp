// The main window as a screen reader and a keyboard alone meet it: every
// control speaks a name in words, the list holds the focus when the window
// opens, the keys that move through the rows select the row they land on,
// and a data file that cannot be read is announced and explained as well as
// painted red, until a good file is in its place.

#include "mainwindow/ItemActions.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/NumberList.h"
#include "mainwindow/harness/WindowHarness.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QToolTip>
#include <QToolButton>

using namespace tally;
using namespace Qt::StringLiterals;
using tally::testing::WindowHarness;

namespace {

QString spokenName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : u"<no interface>"_s;
}
QString spokenDescription(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Description) : u"<no interface>"_s;
}

const QString kLoadFailed = u"Не удалось прочитать файл данных"_s;

} // namespace

class TestAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolbarButtonsAreNamedAfterTheirCommands();
    void listHeadersAndCommandCellsAreNamedInWords();
    void listHasTheFocusWhenTheWindowOpens();
    void movingKeysSelectTheRowTheyLandOn_data();
    void movingKeysSelectTheRowTheyLandOn();
    void failedLoadIsAnnouncedAndCleared_data();
    void failedLoadIsAnnouncedAndCleared();
};

void TestAccess::toolbarButtonsAreNamedAfterTheirCommands() {
    WindowHarness h;
    h.start();
    h.show();
    const QStringList expected = {u"Добавить элемент"_s,
                                  u"Редактировать элемент"_s,
                                  u"Копировать значение элемента"_s,
                                  u"Увеличить значение элемента"_s,
                                  u"Уменьшить значение элемента"_s,
                                  u"Удалить элемент"_s};
    QStringList names;
    for (const ItemCommandInfo& info : itemCommands()) {
        QAction* action = h.window->itemActions()->action(info.command);
        auto* button = qobject_cast<QToolButton*>(h.window->toolbar()->widgetForAction(action));
        QVERIFY(button);
        names << spokenName(button);
        // The picture stays the button's only face; the tooltip, key
        // included, is what the reader adds on request.
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(spokenDescription(button), action->toolTip());
    }
    QCOMPARE(names, expected);
}

void TestAccess::listHeadersAndCommandCellsAreNamedInWords() {
    WindowHarness h;
    h.writeFile({{u"Акты"_s, 5, u"0"_s}, {u"Ящики"_s, 3, u"0"_s}});
    h.start();
    h.show();
    NumberList* list = h.list();
    QCOMPARE(spokenName(list), u"Счётчики"_s);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    QVERIFY(face && face->tableInterface());
    QAccessibleTableInterface* table = face->tableInterface();
    QCOMPARE(table->rowCount(), 2);
    const QStringList columns = {u"Название"_s, u"Значение"_s, u"Копировать"_s, u"Увеличить"_s,
                                 u"Уменьшить"_s};
    QCOMPARE(table->columnCount(), int(columns.size()));
    // The header cells come first among the table's children.
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << face->child(c)->text(QAccessible::Name);
    QCOMPARE(headers, columns);

    const QStringList shown = {u"c"_s, u"+"_s, u"-"_s};
    for (int row = 0; row < table->rowCount(); ++row) {
        QCOMPARE(table->cellAt(row, 0)->text(QAccessible::Name), h.items().name(row));
        for (int c = 2; c < 5; ++c) {
            QCOMPARE(table->cellAt(row, c)->text(QAccessible::Name), columns.at(c));
            // What the cell shows stays the sign.
            QCOMPARE(list->model()->index(row, c).data().toString(), shown.at(c - 2));
        }
    }
    for (int c = 2; c < 5; ++c)
        QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(), shown.at(c - 2));
}

void TestAccess::listHasTheFocusWhenTheWindowOpens() {
    WindowHarness h;
    h.writeFile({{u"Акты"_s, 5, u"0"_s}});
    h.start(true);
    h.show();
    QTRY_VERIFY(!h.window->isVisible());
    h.open();
    // The list is the window's focus widget, which the desktop's
    // activation hands the keyboard to (the offscreen platform never
    // passes it on; the system test tests/system/a11y sees the real one).
    QCOMPARE(h.window->focusWidget(), h.list());
    // The toolbar's buttons stay out of the Tab chain: every command has
    // its key on the list.
    for (const ItemCommandInfo& info : itemCommands()) {
        QWidget* button =
            h.window->toolbar()->widgetForAction(h.window->itemActions()->action(info.command));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
}

void TestAccess::movingKeysSelectTheRowTheyLandOn_data() {
    QTest::addColumn<int>("rows");
    // How the list stands before the key: "focused" (the list just took
    // the focus: it makes no row current, so nothing looks chosen that the
    // commands would not act on), "reloaded" (no current row, nothing
    // selected, as after the data file was read again) or a row selected.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");

    for (int key :
         {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
        const QByteArray k = QKeySequence(key).toString().toUtf8();
        QTest::newRow("one row, focused, " + k) << 1 << u"focused"_s << key << 0;
        QTest::newRow("one row, reloaded, " + k) << 1 << u"reloaded"_s << key << 0;
    }
    QTest::newRow("three, reloaded, End") << 3 << u"reloaded"_s << int(Qt::Key_End) << 2;
    QTest::newRow("three, reloaded, PgDown") << 3 << u"reloaded"_s << int(Qt::Key_PageDown) << 2;
    QTest::newRow("three, reloaded, Home") << 3 << u"reloaded"_s << int(Qt::Key_Home) << 0;
    QTest::newRow("three, reloaded, Down") << 3 << u"reloaded"_s << int(Qt::Key_Down) << 0;
    QTest::newRow("three, focused, End") << 3 << u"focused"_s << int(Qt::Key_End) << 2;
    QTest::newRow("three, focused, Up") << 3 << u"focused"_s << int(Qt::Key_Up) << 0;
    QTest::newRow("three, row 2, Up") << 3 << u"2"_s << int(Qt::Key_Up) << 1;
    QTest::newRow("three, row 0, Up") << 3 << u"0"_s << int(Qt::Key_Up) << 0;
    QTest::newRow("three, row 1, End") << 3 << u"1"_s << int(Qt::Key_End) << 2;
    QTest::newRow("three, row 2, Home") << 3 << u"2"_s << int(Qt::Key_Home) << 0;
}

void TestAccess::movingKeysSelectTheRowTheyLandOn() {
    QFETCH(int, rows);
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, selected);

    ItemCollection items(QLocale(QLocale::English));
    QVector<NumberItem> all;
    for (int i = 0; i < rows; ++i)
        all.push_back({QString(QChar(u'a' + i)), i, {}});
    items.replaceAll(all);
    NumberList list;
    list.setupColumns(&items);
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    QTRY_VERIFY(list.hasFocus());
    if (before == u"reloaded"_s) {
        items.replaceAll(all);
        QVERIFY(!list.currentIndex().isValid());
    } else if (before == u"focused"_s) {
        QVERIFY(!list.currentIndex().isValid());
    } else {
        list.selectRow(before.toInt());
    }
    if (before == u"focused"_s || before == u"reloaded"_s)
        QCOMPARE(list.selectedRow(), -1);

    QTest::keyClick(&list, Qt::Key(key));
    QCOMPARE(list.selectedRow(), selected);
    QCOMPARE(list.currentIndex().row(), selected);
}

void TestAccess::failedLoadIsAnnouncedAndCleared_data() {
    // What ends the fault: another program writing a good file, or this
    // program's own change, which keeps the broken file aside and writes
    // every row.
    QTest::addColumn<bool>("ownChange");
    QTest::newRow("a good file from elsewhere") << false;
    QTest::newRow("the program's own change") << true;
}

void TestAccess::failedLoadIsAnnouncedAndCleared() {
    // The change event that goes with it reaches only a live
    // accessibility bridge, which the offscreen platform lacks; the system
    // test tests/system/a11y hears it through the bus.
    QFETCH(bool, ownChange);
    WindowHarness h;
    h.writeFile({{u"Акты"_s, 5, u"0"_s}});
    h.start();
    h.show();
    QVERIFY(!h.window->isRed());
    QCOMPARE(spokenDescription(h.list()), QString());
    QCOMPARE(h.list()->toolTip(), QString());

    h.writeRaw("<?xml version=\"1.0\"?><Tallybook><NumberItem Name=\"broken\"");
    h.tick();
    QVERIFY(h.window->isRed());
    QCOMPARE(spokenDescription(h.list()), kLoadFailed);
    // Who cannot tell red, or wants to know why, reads it over the list:
    // the file and the reader's reason.
    const QString tip = h.list()->toolTip();
    QVERIFY2(tip.startsWith(kLoadFailed), qPrintable(tip));
    QVERIFY2(tip.contains(QDir::toNativeSeparators(h.dataFile())), qPrintable(tip));
    QVERIFY2(tip.contains(h.window->store().loadError().description), qPrintable(tip));
    QVERIFY(!h.window->store().loadError().description.isEmpty());
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), h.list()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(h.list()->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), tip);
    QToolTip::hideText();

    if (ownChange) {
        h.select(u"Акты"_s);
        h.key(Qt::Key_Plus, Qt::ShiftModifier);
        QCOMPARE(h.fileItems(), (QVector<NumberItem>{{u"Акты"_s, 6, u"0"_s}}));
        QVERIFY(!h.window->store().unreadableCopyPath().isEmpty());
    } else {
        h.writeFile({{u"Акты"_s, 5, u"0"_s}});
        h.tick();
    }
    QVERIFY(!h.window->isRed());
    QCOMPARE(spokenDescription(h.list()), QString());
    QCOMPARE(h.list()->toolTip(), QString());
    QCOMPARE(h.window->palette().color(QPalette::Window),
             QApplication::palette(h.window.get()).color(QPalette::Window));
    // The next tick finds the program's own file: still not red.
    h.tick();
    QVERIFY(!h.window->isRed());
}

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
