// The window at its designed size: the list's columns fit its width, with
// or without a vertical scroll bar, so no horizontal scroll bar shows; the
// columns keep their designed proportions until the user sizes one.

#include "mainwindow/NumberList.h"
#include "mainwindow/harness/WindowHarness.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

using namespace tally;
using namespace tally::testing;

class TestGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnsFitTheDefaultWidth_data();
    void columnsFitTheDefaultWidth();
    void aSizedColumnIsTheUsers();
};

void TestGeometry::columnsFitTheDefaultWidth_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0;
    QTest::newRow("a few rows") << 3;
    QTest::newRow("enough for a vertical scroll bar") << 200;
}

void TestGeometry::columnsFitTheDefaultWidth() {
    QFETCH(int, rows);
    WindowHarness h;
    QVector<NumberItem> items;
    for (int i = 0; i < rows; ++i)
        items.push_back({QStringLiteral("item %1").arg(i), i, QString()});
    if (rows > 0)
        h.writeFile(items);
    h.start();
    h.show();
    QVERIFY(h.window->isVisible());
    NumberList* list = h.list();
    QCOMPARE(list->verticalScrollBar()->isVisible(), rows == 200);
    QVERIFY2(list->header()->length() <= list->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2")
                            .arg(list->header()->length())
                            .arg(list->viewport()->width())));
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    // The designed 3000 : 1300 : 500 : 500 : 500 twips, to a pixel.
    const QHeaderView* header = list->header();
    const double unit = header->sectionSize(0) / 3000.0;
    QVERIFY(header->sectionSize(0) > 150);
    QVERIFY(qAbs(header->sectionSize(1) - 1300 * unit) <= 1.0);
    for (int c = 2; c < 5; ++c)
        QVERIFY(qAbs(header->sectionSize(c) - 500 * unit) <= 1.0);
}

void TestGeometry::aSizedColumnIsTheUsers() {
    WindowHarness h;
    h.start();
    h.show();
    NumberList* list = h.list();
    // The user widens the name column past the window's edge: it stays so,
    // scroll bar and all, whatever the window does next.
    list->header()->resizeSection(0, 400);
    h.window->resize(h.window->width() - 40, h.window->height());
    QTRY_COMPARE(list->width(), h.window->width());
    QCOMPARE(list->header()->sectionSize(0), 400);
    QTRY_VERIFY(list->horizontalScrollBar()->isVisible());
}

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
