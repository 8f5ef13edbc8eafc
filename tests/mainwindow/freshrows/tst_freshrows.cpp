// The window and the file changing under it: the selection across reloads,
// the change watch that keeps polling, no reload while a command runs, and
// every command applied to the rows as the file holds them at that moment.

#include "mainwindow/MainCommands.h"
#include "mainwindow/harness/WindowHarness.h"

#include <QHeaderView>
#include <QSignalSpy>

using namespace tally;
using namespace Qt::StringLiterals;
using tally::testing::accepted;
using tally::testing::WindowHarness;

namespace {

const QString A = QStringLiteral("a");
const QString B = QStringLiteral("b");
const QString C = QStringLiteral("c");

void startWith(WindowHarness& h, const QVector<NumberItem>& items, const QString& selected) {
    h.writeFile(items);
    h.start();
    h.show();
    h.open();
    if (!selected.isEmpty())
        h.select(selected);
}

QString selectedName(const WindowHarness& h) {
    const int row = h.list()->selectedRow();
    return row < 0 ? QString() : h.items().name(row);
}

} // namespace

class TestFreshRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Another program rewrites the file; the watch reloads it. The item the
    // user selected stays selected, so the next key acts on it.
    void selectionSurvivesReload_data() {
        QTest::addColumn<QVector<NumberItem>>("rewritten");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<QString>("plusSaves"); // b's value in the file after "+"
        QTest::newRow("same rows")
            << QVector<NumberItem>{{A, 1, {}}, {B, 5, u"0"_s}, {C, 9, {}}} << B << u"6"_s;
        QTest::newRow("its value changed, rows added before it")
            << QVector<NumberItem>{{u"0"_s, 0, {}}, {A, 1, {}}, {u"aa"_s, 2, {}}, {B, 40, u"0"_s}}
            << B << u"41"_s;
        QTest::newRow("its copy format changed: another item")
            << QVector<NumberItem>{{A, 1, {}}, {B, 5, u"00"_s}} << QString() << u"5"_s;
        QTest::newRow("gone") << QVector<NumberItem>{{A, 1, {}}, {C, 9, {}}} << QString()
                              << u"none"_s;
    }
    void selectionSurvivesReload() {
        QFETCH(QVector<NumberItem>, rewritten);
        QFETCH(QString, selectedAfter);
        QFETCH(QString, plusSaves);
        WindowHarness h;
        startWith(h, {{A, 1, {}}, {B, 5, u"0"_s}, {C, 9, {}}}, B);
        h.writeFile(rewritten);
        h.tick();
        QCOMPARE(h.items().count(), rewritten.size());
        QCOMPARE(selectedName(h), selectedAfter);

        h.key(Qt::Key_Plus, Qt::ShiftModifier);
        const QVector<NumberItem> file = h.fileItems();
        QString bInFile = u"none"_s;
        for (const NumberItem& item : file) {
            if (item.name == B)
                bInFile = QString::number(item.value);
        }
        QCOMPARE(bInFile, plusSaves);
    }

    void keptSelectionStaysInView() {
        WindowHarness h;
        QVector<NumberItem> many;
        for (int i = 0; i < 300; ++i)
            many.push_back({QStringLiteral("item %1").arg(i, 3, 10, QLatin1Char('0')), i, {}});
        startWith(h, many, QStringLiteral("item 250"));
        h.list()->scrollToTop();
        // A reload that adds rows above it pushes it down.
        many.push_front({QStringLiteral("added"), 0, {}});
        h.writeFile(many);
        h.tick();
        QCOMPARE(selectedName(h), QStringLiteral("item 250"));
        const QModelIndex index = h.list()->model()->index(h.list()->selectedRow(), 0);
        QVERIFY(h.list()->viewport()->rect().intersects(h.list()->visualRect(index)));
    }

    // Each save used to stop and restart the one-second timer, so a window
    // saving more often than once a second never polled.
    void savingDoesNotPostponeThePoll() {
        WindowHarness h;
        startWith(h, {{B, 5, u"0"_s}}, B);
        QVERIFY(h.window->refreshTimer().isActive());
        QTest::qWait(400);
        h.key(Qt::Key_Plus, Qt::ShiftModifier);
        QCOMPARE(h.fileItems().at(0).value, 6);
        QVERIFY(h.window->refreshTimer().isActive());
        QVERIFY2(h.window->refreshTimer().remainingTime() <= 700,
                 qPrintable(QString::number(h.window->refreshTimer().remainingTime())));

        // And a tick right after our own save reads nothing back.
        QSignalSpy resets(&h.items(), &QAbstractItemModel::modelReset);
        h.tick();
        QCOMPARE(resets.count(), 0);
    }

    // After Delete and OK the list would select the neighbouring row, and the
    // next key would act on an item the user never chose.
    void deleteLeavesNoSelection() {
        WindowHarness h;
        startWith(h, {{A, 1, {}}, {B, 5, u"0"_s}, {C, 9, {}}}, B);
        h.fake.messageBox.answers = {QMessageBox::Ok};
        h.key(Qt::Key_Delete);
        QCOMPARE(h.fileItems(), (QVector<NumberItem>{{A, 1, {}}, {C, 9, {}}}));
        QCOMPARE(h.list()->selectedRow(), -1);
        QVERIFY(h.list()->selectionModel()->selectedIndexes().isEmpty());

        const QByteArray before = h.fileBytes();
        h.key(Qt::Key_Plus, Qt::ShiftModifier);
        h.key(Qt::Key_F2);
        h.key(Qt::Key_Delete);
        h.key(Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(h.fileBytes(), before);
        QCOMPARE(h.editor.calls.size(), 0);
        QCOMPARE(h.fake.messageBox.calls.size(), 1);
        QCOMPARE(h.fake.clipboard.sets, 0);
    }

    // A tick while a command's dialog is open leaves the rows alone; the
    // change then starts from the file as it is when the user confirms.
    void noReloadWhileACommandRuns_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("edit") << 0;
        QTest::newRow("delete") << 1;
        QTest::newRow("copy with Ctrl+step, copy fails") << 2;
    }
    void noReloadWhileACommandRuns() {
        QFETCH(int, command);
        WindowHarness h;
        startWith(h, {{A, 1, {}}, {B, 5, u"0"_s}, {C, 9, {}}}, B);
        QSignalSpy resets(&h.items(), &QAbstractItemModel::modelReset);
        int resetsWhileOpen = -1;
        // Another writer adds "d" to the file as it stands, then the watch ticks.
        const auto otherWriter = [&] {
            QVector<NumberItem> file = h.fileItems();
            file.push_back({u"d"_s, 4, {}});
            h.writeFile(file);
            h.tick();
            resetsWhileOpen = int(resets.count());
        };
        QVector<NumberItem> expected;
        switch (command) {
        case 0:
            h.editor.answer = [&](const NumberItem&) {
                otherWriter();
                return accepted(u"b2"_s, 50, u"0"_s);
            };
            h.key(Qt::Key_F2);
            expected = {{A, 1, {}}, {u"b2"_s, 50, u"0"_s}, {C, 9, {}}, {u"d"_s, 4, {}}};
            break;
        case 1:
            h.fake.messageBox.whileOpen = otherWriter;
            h.fake.messageBox.answers = {QMessageBox::Ok};
            h.key(Qt::Key_Delete);
            expected = {{A, 1, {}}, {C, 9, {}}, {u"d"_s, 4, {}}};
            break;
        case 2:
            // The step is saved before the copy's Retry/Cancel opens; the
            // other writer builds on it.
            h.fake.keyboard.ctrl = true;
            h.fake.clipboard.setFailures = {Error{-1, u"clipboard busy"_s}};
            h.fake.errorReporter.answers = {ErrorChoice::Cancel};
            h.fake.errorReporter.whileOpen = otherWriter;
            h.key(Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(h.fake.errorReporter.calls.size(), 1);
            expected = {{A, 1, {}}, {B, 6, u"0"_s}, {C, 9, {}}, {u"d"_s, 4, {}}};
            break;
        }
        QCOMPARE(resetsWhileOpen, 0);
        // The next tick brings in whatever the file holds.
        h.tick();
        QCOMPARE(h.fileItems(), expected);
        QCOMPARE(h.items().items(), expected);
    }

    // Each command acts on the file as it is when the command runs, even
    // when the watch has not seen the latest version yet.
    void commandsApplyToFreshRows_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<qint32>("outsideValue"); // b's value another program wrote
        QTest::addColumn<qint32>("expected");     // b's value in the file afterwards
        QTest::newRow("raise") << int(Qt::Key_Plus) << 40 << 41;
        QTest::newRow("lower") << int(Qt::Key_Minus) << 40 << 39;
        QTest::newRow("raise at the largest: refused")
            << int(Qt::Key_Plus) << 2147483647 << 2147483647;
        QTest::newRow("lower at zero: refused") << int(Qt::Key_Minus) << 0 << 0;
    }
    void commandsApplyToFreshRows() {
        QFETCH(int, key);
        QFETCH(qint32, outsideValue);
        QFETCH(qint32, expected);
        WindowHarness h;
        startWith(h, {{A, 1, {}}, {B, 5, u"0"_s}}, B);
        const QVector<NumberItem> outside = {{A, 2, {}}, {B, outsideValue, u"0"_s}};
        h.writeFile(outside);
        const QByteArray written = h.fileBytes();
        h.key(Qt::Key(key), key == Qt::Key_Plus ? Qt::ShiftModifier : Qt::NoModifier);
        if (expected == outsideValue) {
            // A refused step saves nothing.
            QCOMPARE(h.fileBytes(), written);
        }
        QCOMPARE(h.fileItems(), (QVector<NumberItem>{{A, 2, {}}, {B, expected, u"0"_s}}));
        QCOMPARE(h.items().items(), h.fileItems());
        QCOMPARE(selectedName(h), B);
    }

    void addAndEditApplyToFreshRows() {
        WindowHarness h;
        startWith(h, {{A, 1, {}}, {B, 5, u"0"_s}}, B);
        h.writeFile({{A, 2, {}}, {B, 7, u"0"_s}, {C, 3, {}}});
        h.editor.answer = [](const NumberItem&) { return accepted(u"new"_s, 1, {}); };
        h.key(Qt::Key_Insert);
        QCOMPARE(h.fileItems(),
                 (QVector<NumberItem>{{A, 2, {}}, {B, 7, u"0"_s}, {C, 3, {}}, {u"new"_s, 1, {}}}));

        h.select(B);
        h.writeFile({{B, 8, u"0"_s}, {u"new"_s, 1, {}}});
        h.editor.answer = [](const NumberItem& given) {
            return accepted(given.name, given.value + 100, given.copyFormat);
        };
        h.key(Qt::Key_F2);
        // The edit replaces the item it was opened on, found again by name
        // and copy format in the file's newer rows.
        QCOMPARE(h.fileItems(), (QVector<NumberItem>{{B, 107, u"0"_s}, {u"new"_s, 1, {}}}));
        QCOMPARE(selectedName(h), B);
    }
};

QTEST_MAIN(TestFreshRows)
#include "tst_freshrows.moc"
