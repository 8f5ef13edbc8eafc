/*
 * Exercises the sorted list model ItemCollection through Qt Test slots. Each test builds a
 * collection for a fixed locale, fills it either row by row with add or in one step with
 * replaceAll, and checks the resulting order by name or by value. The helpers in the anonymous
 * namespace read names and values out in row order, and build NumberItems whose value is their
 * arrival index, so a list of values shows where each arrival ended up. Later tests follow row ids
 * across setItem and replaceAll and count the model signals each call emits, with
 * QAbstractItemModelTester checking model consistency throughout.
 */
#include "store/ItemCollection.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;
using tally::ItemCollection;
using tally::NumberItem;

namespace {

// Reads every row's name in row order, so comparing the result with an expected list checks the
// sort.
QStringList names(const ItemCollection& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.name(i);
    return out;
}

// Row values in row order; with items from itemsNamed the value is the arrival index, so this
// shows the permutation the sort applied.
QList<qint32> values(const ItemCollection& c) {
    QList<qint32> out;
    for (int i = 0; i < c.count(); ++i)
        out << c.item(i).value;
    return out;
}

// Value i is the name's position in the list, e.g. {"b","a"} gives {"b",0} and {"a",1}; the copy
// format is left empty.
QVector<NumberItem> itemsNamed(const QStringList& list) {
    QVector<NumberItem> out;
    for (int i = 0; i < list.size(); ++i)
        out.push_back(NumberItem{list.at(i), i, QString()});
    return out;
}

// Fixed locales, so collation results do not depend on the machine's own locale.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale Russian(QLocale::Russian, QLocale::Russia);

} // namespace

class TestItemCollection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A default NumberItem has an empty name, a zero value and an empty copy format.
    void freshItem() {
        const NumberItem item;
        QVERIFY(item.name.isEmpty());
        QCOMPARE(item.value, 0);
        QVERIFY(item.copyFormat.isEmpty());
    }

    // Rows added one by one and rows loaded at once land in the same order:
    // one collation for both.
    void nameOrder_data() {
        // Each row gives the locale, the names in the order they arrive, and the order the
        // collection must show.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("arrival");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("case does not matter")
            << English << QStringList{u"beta"_s, u"Alpha"_s, u"alpha2"_s, u"ALPHA1"_s}
            << QStringList{u"Alpha"_s, u"ALPHA1"_s, u"alpha2"_s, u"beta"_s};
        // Only the last arrival is out of place, so add must insert it in the middle rather than
        // append it; "B" lands after the equal "b" that came first.
        QTest::newRow("in order but the last")
            << English << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"B"_s}
            << QStringList{u"a"_s, u"b"_s, u"B"_s, u"c"_s, u"d"_s};
        // "item10" sorts before "item2" because the digits compare as characters, not as numbers.
        QTest::newRow("numbers in names are text")
            << English << QStringList{u"item2"_s, u"item10"_s, u"item1"_s}
            << QStringList{u"item1"_s, u"item10"_s, u"item2"_s};
        QTest::newRow("accents rank beside their letter")
            << English << QStringList{u"zebra"_s, u"Émile"_s, u"eagle"_s, u"fox"_s}
            << QStringList{u"eagle"_s, u"Émile"_s, u"fox"_s, u"zebra"_s};
        QTest::newRow("Cyrillic alphabet order, ё beside е")
            << Russian
            << QStringList{u"яблоко"_s, u"Ёлка"_s, u"банан"_s, u"Жук"_s, u"ель"_s, u"Арбуз"_s}
            << QStringList{u"Арбуз"_s, u"банан"_s, u"Ёлка"_s, u"ель"_s, u"Жук"_s, u"яблоко"_s};
    }
    // Sends the same arrival through both add and replaceAll, and both must yield the same
    // expected list.
    void nameOrder() {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, arrival);
        QFETCH(QStringList, expected);

        ItemCollection added(locale);
        for (const NumberItem& item : itemsNamed(arrival))
            added.add(item);
        QCOMPARE(names(added), expected);

        ItemCollection loaded(locale);
        loaded.replaceAll(itemsNamed(arrival));
        QCOMPARE(names(loaded), expected);
    }

    // Equal names (also equal but for case) stay side by side in arrival
    // order, whether added or loaded.
    void equalNamesKeepArrivalOrder() {
        // The values mark arrival order: "x"(1), "X"(2) and "x"(4) compare equal ignoring case and
        // must keep the order 1, 2, 4 after "a"(3) and "b"(0).
        const QVector<NumberItem> arrival{
            {u"b"_s, 0, {}}, {u"x"_s, 1, {}}, {u"X"_s, 2, {}}, {u"a"_s, 3, {}}, {u"x"_s, 4, {}}};
        ItemCollection added(English);
        for (const NumberItem& item : arrival)
            added.add(item);
        // Expected 3,0,1,2,4: first "a", then "b", then the three x-names in arrival order.
        QCOMPARE(values(added), (QList<qint32>{3, 0, 1, 2, 4}));

        ItemCollection loaded(English);
        loaded.replaceAll(arrival);
        QCOMPARE(values(loaded), (QList<qint32>{3, 0, 1, 2, 4}));
    }

    // A large shuffled load sorts to the same sequence as adding one by one.
    void loadMatchesAdding() {
        QStringList pool;
        // The fixed seed gives the same pool of names on every run.
        std::mt19937 random(7);
        // Mixes case, accents, Cyrillic ё and е, punctuation and digits, so many names tie or
        // nearly tie under the Russian collation.
        const QString letters = u"aAbBeEéÉzZ яЯёЁ-_09"_s;
        for (int i = 0; i < 400; ++i) {
            QString name;
            // Each name is 1 to 6 characters long.
            const int length = 1 + int(random() % 6);
            for (int k = 0; k < length; ++k)
                name += letters.at(qsizetype(random() % letters.size()));
            pool << name;
        }
        ItemCollection added(Russian);
        for (const NumberItem& item : itemsNamed(pool))
            added.add(item);
        ItemCollection loaded(Russian);
        loaded.replaceAll(itemsNamed(pool));
        // Comparing values rather than names also checks that ties keep their arrival order on
        // both paths.
        QCOMPARE(values(loaded), values(added));
        // No adjacent pair may be out of order under the collection's own nameLess.
        for (int i = 1; i < loaded.count(); ++i)
            QVERIFY(!loaded.nameLess(loaded.name(i), loaded.name(i - 1)));
    }

    void rename_data() {
        // row is the row edited and expectedRow is where it must end up.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<QStringList>("expected");
        // Starting rows: b d f h
        QTest::newRow("to the front")
            << 2 << u"a"_s << 0 << QStringList{u"a"_s, u"b"_s, u"d"_s, u"h"_s};
        QTest::newRow("to the end")
            << 0 << u"z"_s << 3 << QStringList{u"d"_s, u"f"_s, u"h"_s, u"z"_s};
        QTest::newRow("one step down")
            << 1 << u"g"_s << 2 << QStringList{u"b"_s, u"f"_s, u"g"_s, u"h"_s};
        QTest::newRow("one step up")
            << 2 << u"c"_s << 1 << QStringList{u"b"_s, u"c"_s, u"d"_s, u"h"_s};
        QTest::newRow("still fits")
            << 1 << u"e"_s << 1 << QStringList{u"b"_s, u"e"_s, u"f"_s, u"h"_s};
        // "F" equals "f" ignoring case; once "b" leaves row 0 the rows shift up, and the renamed
        // row goes after "f", at row 2.
        QTest::newRow("equal to a later row: goes after it")
            << 0 << u"F"_s << 2 << QStringList{u"d"_s, u"f"_s, u"F"_s, u"h"_s};
        // Row 3 ("h") renamed to "D" goes after the existing "d", which puts it at row 2.
        QTest::newRow("equal to an earlier row: goes after it")
            << 3 << u"D"_s << 2 << QStringList{u"b"_s, u"d"_s, u"D"_s, u"f"_s};
    }
    void rename() {
        QFETCH(int, row);
        QFETCH(QString, newName);
        QFETCH(int, expectedRow);
        QFETCH(QStringList, expected);

        ItemCollection c(English);
        // The tester fails the test on any inconsistent model signal the move emits.
        QAbstractItemModelTester tester(&c, QAbstractItemModelTester::FailureReportingMode::QtTest);
        c.replaceAll(itemsNamed({u"b"_s, u"d"_s, u"f"_s, u"h"_s}));
        // The id is taken before the edit, so rowOf can show that it still names the moved row.
        const ItemCollection::RowId id = c.rowId(row);
        const qint32 value = c.item(row).value;

        // setItem returns the row the item ends in, and the whole item, copy format included, must
        // be stored.
        QCOMPARE(c.setItem(row, NumberItem{newName, value, u"fmt"_s}), expectedRow);
        QCOMPARE(names(c), expected);
        QCOMPARE(c.rowOf(id), expectedRow);
        QCOMPARE(c.item(expectedRow), (NumberItem{newName, value, u"fmt"_s}));
    }

    // Among equal names a change of value or copy format leaves every row
    // where it was.
    void editWithoutRenameDoesNotMove() {
        ItemCollection c(English);
        // Three equal names "a" with values 1, 2 and 3, so any reordering among the ties would
        // show in the values.
        c.replaceAll({{u"a"_s, 1, {}}, {u"a"_s, 2, {}}, {u"a"_s, 3, {}}, {u"b"_s, 4, {}}});
        QSignalSpy moved(&c, &QAbstractItemModel::rowsMoved);
        QCOMPARE(c.setItem(0, NumberItem{u"a"_s, 10, u"x"_s}), 0);
        // "A" equals "a" ignoring case, so this rename keeps the row in place.
        QCOMPARE(c.setItem(1, NumberItem{u"A"_s, 20, {}}), 1);
        c.setValue(2, 30);
        QCOMPARE(values(c), (QList<qint32>{10, 20, 30, 4}));
        QCOMPARE(c.item(0).copyFormat, u"x"_s);
        QCOMPARE(moved.count(), 0);
    }

    // Checks which model signal each kind of change emits: replaceAll and clear reset the model,
    // add inserts a row, setValue changes one cell and removeAt removes a row.
    void modelSignals() {
        ItemCollection c(English);
        QAbstractItemModelTester tester(&c, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&c, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&c, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&c, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&c, &QAbstractItemModel::dataChanged);

        c.replaceAll(itemsNamed({u"c"_s, u"a"_s, u"e"_s}));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);

        // "b" falls between "a" and "c", so add returns row 1; argument 1 of rowsInserted is the
        // first inserted row.
        QCOMPARE(c.add(NumberItem{u"b"_s, 7, {}}), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(c.data(c.index(1, ItemCollection::ValueColumn)).toString(), u"7"_s);

        // The largest qint32 must come back from data() in full.
        c.setValue(1, 2147483647);
        QCOMPARE(changed.count(), 1);
        // Argument 0 of dataChanged is the top-left index of the changed range.
        const QModelIndex cell = changed.at(0).at(0).value<QModelIndex>();
        QCOMPARE(cell.row(), 1);
        QCOMPARE(cell.column(), int(ItemCollection::ValueColumn));
        QCOMPARE(c.data(cell).toString(), u"2147483647"_s);

        c.removeAt(0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(names(c), (QStringList{u"b"_s, u"c"_s, u"e"_s}));

        const ItemCollection::RowId before = c.rowId(0);
        // Reloading the same items resets the model but keeps the row ids.
        c.replaceAll(c.items());
        QCOMPARE(reset.count(), 2);
        QCOMPARE(c.rowOf(before), 0); // the same row after a reload

        c.clear();
        QCOMPARE(reset.count(), 3);
        QCOMPARE(c.count(), 0);
    }

    // A reload keeps each surviving row's id: same name and copy format is
    // the same row whatever its value, equal keys paired in order; a row
    // whose key changed or is new gets a new id, a row gone takes its id
    // with it.
    void reloadKeepsRowIds() {
        ItemCollection c{QLocale(QLocale::English)};
        c.add(NumberItem{u"a"_s, 1, {}});
        c.add(NumberItem{u"b"_s, 2, u"f"_s});
        c.add(NumberItem{u"b"_s, 3, u"f"_s});
        c.add(NumberItem{u"c"_s, 4, {}});
        c.add(NumberItem{u"d"_s, 5, u"x"_s});
        const auto a = c.rowId(0), b1 = c.rowId(1), b2 = c.rowId(2), cc = c.rowId(3),
                   d = c.rowId(4);

        // The reload keeps "a" and both "b" rows, since their name and copy format match, gives
        // them new values, changes the copy format of "d", drops "c" and adds "e".
        c.replaceAll({{u"b"_s, 9, u"f"_s},
                      {u"d"_s, 5, u"y"_s},
                      {u"a"_s, 7, {}},
                      {u"e"_s, 1, {}},
                      {u"b"_s, 8, u"f"_s}});
        QCOMPARE(names(c), (QStringList{u"a"_s, u"b"_s, u"b"_s, u"d"_s, u"e"_s}));
        QCOMPARE(c.rowOf(a), 0);
        QCOMPARE(c.item(c.rowOf(a)).value, 7);
        // The two "b" rows pair up in order: b1, which arrived first, takes 9, the first "b" in
        // the new list, and b2 takes 8.
        QCOMPARE(c.rowOf(b1), 1);
        QCOMPARE(c.item(1).value, 9);
        QCOMPARE(c.rowOf(b2), 2);
        QCOMPARE(c.item(2).value, 8);
        QCOMPARE(c.rowOf(cc), -1);
        QCOMPARE(c.rowOf(d), -1); // its copy format changed
        // Five distinct ids, none of them the ids of the rows that were dropped or rekeyed.
        const QSet<ItemCollection::RowId> ids{c.rowId(0), c.rowId(1), c.rowId(2), c.rowId(3),
                                              c.rowId(4)};
        QCOMPARE(ids.size(), 5);
        QVERIFY(!ids.contains(cc) && !ids.contains(d));

        // The same rows with new values: every id stays where it was.
        const auto first = c.rowId(0), last = c.rowId(4);
        // Every row keeps its name and copy format, and only the values change.
        QVector<NumberItem> same = c.items();
        for (NumberItem& item : same)
            item.value += 1;
        c.replaceAll(same);
        QCOMPARE(c.rowId(0), first);
        QCOMPARE(c.rowId(4), last);
        QCOMPARE(c.item(0).value, 8);
    }
};

QTEST_GUILESS_MAIN(TestItemCollection)
#include "tst_itemcollection.moc"
