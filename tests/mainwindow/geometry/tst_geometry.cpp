// The window at its designed size: the list's columns fit its width, with
// or without a vertical scroll bar, so no horizontal scroll bar shows; the
// columns keep their designed proportions until the user sizes one. And the
// window's place: shown again, or stored, where it was last on the screen,
// whatever a window manager did to it while it was hidden.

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
    void placeIsWhereTheWindowWasLastSeen_data();
    void placeIsWhereTheWindowWasLastSeen();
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

void TestGeometry::placeIsWhereTheWindowWasLastSeen_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("shown again") << QStringLiteral("show");
    QTest::newRow("shown again twice") << QStringLiteral("show twice");
    QTest::newRow("stored while hidden") << QStringLiteral("store");
}

void TestGeometry::placeIsWhereTheWindowWasLastSeen() {
    QFETCH(QString, then);
    WindowHarness h;
    h.start(true);
    h.show();
    QTRY_VERIFY(!h.window->isVisible());
    h.open();
    const QRect left(230, 170, 420, 330);
    h.window->setGeometry(left);
    QTRY_COMPARE(h.window->geometry(), left);

    const int rounds = then == QStringLiteral("show twice") ? 2 : 1;
    for (int round = 0; round < rounds; ++round) {
        h.window->hideWindow();
        QVERIFY(!h.window->isVisible());
        // A window manager that takes its frame away leaves the hidden
        // window where the frame's corner was: a border's width to the
        // left, a title bar's height higher.
        h.window->setGeometry(left.translated(-1, -20));
        if (then == QStringLiteral("store")) {
            h.window->savePlacement();
            QCOMPARE(h.fake.placement.geometry, left);
            return;
        }
        h.open();
        QCOMPARE(h.window->geometry(), left);
    }
}

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
