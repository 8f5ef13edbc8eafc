// Keys the window acts on must not have a second effect in the list.

#include "mainwindow/NumberList.h"
#include "store/ItemCollection.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace tally;

// Checks that keys the window treats as commands neither copy to the clipboard nor move the list's
// selection through its keyboard search, while plain letters still search.
class TestListKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a key, its modifiers and the text the key would type: the two copy chords
    // type nothing, the other four type the character that one of the item names begins with.
    void commandKeysLeaveClipboardAndSelection_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+Insert")
            << int(Qt::Key_Insert) << int(Qt::ControlModifier) << QString();
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << QString();
        QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::NoModifier) << QStringLiteral("+");
        QTest::newRow("equals") << int(Qt::Key_Equal) << int(Qt::NoModifier) << QStringLiteral("=");
        QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::NoModifier) << QStringLiteral("-");
        QTest::newRow("underscore")
            << int(Qt::Key_Underscore) << int(Qt::ShiftModifier) << QStringLiteral("_");
    }
    void commandKeysLeaveClipboardAndSelection() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);

        // Each name but "zeta" starts with one of the typed characters, so a search on that
        // character would land on it and move the selection away from "zeta".
        ItemCollection items(QLocale(QStringLiteral("en_US")));
        // Names that begin with the command characters: a keyboard search
        // for them would move the selection.
        for (const char* name : {"+ plus", "- minus", "= equals", "_ under", "zeta"})
            items.add(NumberItem{QString::fromUtf8(name), 5, QStringLiteral("0")});
        NumberList list;
        list.setupColumns(&items);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The check below confirms "zeta" ended up as the last row, so the index used for
        // selecting and comparing really is that row.
        const int zeta = items.count() - 1;
        QCOMPARE(items.name(zeta), QStringLiteral("zeta"));
        list.selectRow(zeta);
        // A known clipboard text, so any copy the key might set off would show up as a changed
        // value.
        QGuiApplication::clipboard()->setText(QStringLiteral("rendered value"));

        QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Keys that type a character are sent again as a press carrying that text explicitly, so a
        // search driven by the event's text is exercised too.
        if (!text.isEmpty()) {
            QKeyEvent typed(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
            QApplication::sendEvent(&list, &typed);
        }

        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("rendered value"));
        QCOMPARE(list.selectedRow(), zeta);
    }

    // The counter-case: typing "z" with "alpha" selected moves the selection from row 0 to row 1,
    // "zeta".
    void lettersStillSearch() {
        ItemCollection items(QLocale(QStringLiteral("en_US")));
        items.add(NumberItem{QStringLiteral("alpha"), 1, {}});
        items.add(NumberItem{QStringLiteral("zeta"), 2, {}});
        NumberList list;
        list.setupColumns(&items);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.selectRow(0);
        QTest::keyClicks(&list, QStringLiteral("z"));
        QCOMPARE(list.selectedRow(), 1);
    }
};

QTEST_MAIN(TestListKeys)
#include "tst_listkeys.moc"
