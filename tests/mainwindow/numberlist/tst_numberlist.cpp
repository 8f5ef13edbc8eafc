// The number list on its own: the hit state a left press leaves behind
// (rows across their whole band, columns by the width walk, a border
// belonging to the left column), and the right-button release that asks for
// the context menu.

#include "mainwindow/NumberList.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace tally;

class TestNumberList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void initialWidths();
    void narrowestWidth_data();
    void narrowestWidth();
    void hitCell_data();
    void hitCell();
    void widenedColumn_data();
    void widenedColumn();
    void belowLastRow();
    void rightOfLastColumn();
    void hitRowGoneAfterReload();
    void rightRelease_data();
    void rightRelease();

private:
    QPoint at(int x, int row) const {
        return QPoint(x, m_list->visualRect(m_list->model()->index(row, 0)).center().y());
    }

    ItemCollection* m_items = nullptr;
    NumberList* m_list = nullptr;
};

void TestNumberList::init() {
    m_items = new ItemCollection(QLocale(QLocale::English));
    m_items->replaceAll({{QStringLiteral("a"), 0, {}},
                         {QStringLiteral("b"), 2147483647, {}},
                         {QStringLiteral("c"), 7, {}}});
    m_list = new NumberList;
    m_list->setupColumns(m_items);
    m_list->resize(600, 300);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
}

void TestNumberList::cleanup() {
    delete m_list;
    delete m_items;
}

void TestNumberList::initialWidths() {
    // 3000, 1300 and 500 twips at 15 twips a pixel, to the nearest pixel.
    const QList<int> expected = {200, 87, 33, 33, 33};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(m_list->header()->sectionSize(c), expected.at(c));
    QCOMPARE(m_list->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!m_list->rootIsDecorated());
}

void TestNumberList::narrowestWidth_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("at the first show") << true;
    QTest::newRow("read from a list never shown") << false;
}

void TestNumberList::narrowestWidth() {
    // A stored width narrower than the header allows, as a hand-edited
    // settings file may hold, set before the list is first shown.
    QFETCH(bool, shown);
    NumberList list;
    list.setupColumns(m_items);
    list.header()->resizeSection(2, 1);
    list.resize(600, 300);
    if (shown) {
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    } else {
        list.applyNarrowestWidth();
    }
    const int narrowest = list.header()->minimumSectionSize();
    QVERIFY(narrowest > 1);
    QCOMPARE(list.header()->sectionSize(2), narrowest);
    // Wider columns keep their widths, and the narrowest holds from now on.
    QCOMPARE(list.header()->sectionSize(0), 200);
    list.header()->resizeSection(3, 1);
    QCOMPARE(list.header()->sectionSize(3), narrowest);
}

void TestNumberList::hitCell_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("inside the name") << 10 << 0 << 0;
    QTest::newRow("on the right edge of column 0") << 200 << 1 << 0;
    QTest::newRow("just right of it") << 201 << 1 << 1;
    QTest::newRow("on the right edge of column 1") << 287 << 2 << 1;
    QTest::newRow("one pixel further") << 288 << 2 << 2;
    QTest::newRow("inside +") << 330 << 0 << 3;
    QTest::newRow("inside -") << 360 << 1 << 4;
    QTest::newRow("on the last column's right edge") << 386 << 1 << 4;
}

void TestNumberList::hitCell() {
    QFETCH(int, x);
    QFETCH(int, row);
    QFETCH(int, column);
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, at(x, row));
    QCOMPARE(m_list->hitRow(), row);
    QCOMPARE(m_list->hitColumn(), column);
    // Modifiers do not matter to the press.
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(10, 2));
    QCOMPARE(m_list->hitRow(), 2);
    QCOMPARE(m_list->hitColumn(), 0);
}

void TestNumberList::widenedColumn_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("column");
    QTest::newRow("past the old width, inside the new") << 250 << 0;
    QTest::newRow("new right edge of column 0") << 300 << 0;
    QTest::newRow("value column, shifted") << 301 << 1;
    QTest::newRow("c column, shifted") << 400 << 2;
    QTest::newRow("+ column, shifted") << 450 << 3;
    QTest::newRow("- column, shifted") << 460 << 4;
}

void TestNumberList::widenedColumn() {
    QFETCH(int, x);
    QFETCH(int, column);
    m_list->header()->resizeSection(0, 300);
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, at(x, 1));
    QCOMPARE(m_list->hitRow(), 1);
    QCOMPARE(m_list->hitColumn(), column);
}

void TestNumberList::belowLastRow() {
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, at(330, 0));
    QCOMPARE(m_list->hitColumn(), 3);
    const int below = m_list->visualRect(m_list->model()->index(2, 0)).bottom() + 5;
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, QPoint(30, below));
    QCOMPARE(m_list->hitRow(), -1);
    QVERIFY(!m_list->hitRowId());
    QCOMPARE(m_list->hitColumn(), 3); // kept from the earlier press
}

void TestNumberList::rightOfLastColumn() {
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, at(220, 0));
    QCOMPARE(m_list->hitColumn(), 1);
    // The row's band reaches past the last column; the column is kept.
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, at(500, 2));
    QCOMPARE(m_list->hitRow(), 2);
    QCOMPARE(m_list->hitColumn(), 1);
    // The right button does not touch the hit state.
    QTest::mousePress(m_list->viewport(), Qt::RightButton, {}, at(10, 0));
    QCOMPARE(m_list->hitRow(), 2);
}

void TestNumberList::hitRowGoneAfterReload() {
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, at(10, 1));
    QCOMPARE(m_list->hitRow(), 1);
    // A reload keeps the rows that are still there...
    m_items->replaceAll(m_items->items());
    QCOMPARE(m_list->hitRow(), 1);
    // ...and the hit is gone with its row.
    QVector<tally::NumberItem> without = m_items->items();
    without.removeAt(1);
    m_items->replaceAll(without);
    QCOMPARE(m_list->hitRow(), -1);
}

void TestNumberList::rightRelease_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("menu");
    QTest::newRow("plain") << int(Qt::NoModifier) << true;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << false;
    QTest::newRow("alt") << int(Qt::AltModifier) << false;
}

void TestNumberList::rightRelease() {
    QFETCH(int, modifiers);
    QFETCH(bool, menu);
    QSignalSpy asked(m_list, &NumberList::contextMenuRequested);
    const QPoint p = at(40, 1);
    QTest::mouseClick(m_list->viewport(), Qt::RightButton, Qt::KeyboardModifiers(modifiers), p);
    QCOMPARE(asked.count(), menu ? 1 : 0);
    if (menu)
        QCOMPARE(asked.at(0).at(0).toPoint(), p);
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(asked.count(), menu ? 1 : 0);
}

QTEST_MAIN(TestNumberList)
#include "tst_numberlist.moc"
