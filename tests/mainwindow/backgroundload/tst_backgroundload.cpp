// The window's loads on a worker thread: the window and the scripts' calls
// go on while a file is read, the rows appear when they arrive, a result
// something newer overtook never shows, the load budget still turns the
// window red, and rows arriving while a command's dialog is open wait for
// the next tick.

#include "mainwindow/WindowCounterCommands.h"
#include "mainwindow/harness/WindowHarness.h"

#include <QSignalSpy>
#include <QTimer>

using namespace tally;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tally::testing::awaitWorkersEnded;
using tally::testing::LoadGate;
using tally::testing::WindowHarness;

namespace {

const QString A = QStringLiteral("a");
const QString B = QStringLiteral("b");
const QString C = QStringLiteral("c");

void startWith(WindowHarness& h, const QVector<NumberItem>& items) {
    h.writeFile(items);
    h.start();
    h.show();
    h.open();
}

} // namespace

class TestBackgroundLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tray icon is up and the window opens at once; the rows follow.
    // Meanwhile a script's call is served, and it is what lets the worker go.
    void firstLoadArrivesAfterTheWindowOpens() {
        WindowHarness h;
        LoadGate gate;
        h.loadGate = gate.hold();
        QVector<NumberItem> rows;
        for (int i = 0; i < 300; ++i)
            rows.push_back({QStringLiteral("item %1").arg(i, 3, 10, QLatin1Char('0')), i, {}});
        h.writeFile(rows);
        h.start(true);
        QVERIFY(h.fake.tray.visible);
        gate.awaitArrival();
        h.show();
        h.open();
        QVERIFY(h.window->isVisible());
        QCOMPARE(h.list()->model()->rowCount(), 0);
        QVERIFY(h.window->store().loadInFlight());

        WindowCounterCommands commands(*h.window);
        std::optional<CommandOutcome> answered;
        QTimer::singleShot(0, h.window.get(), [&] {
            h.window->changeRunner().submit(
                [&] {
                    answered = commands.show();
                    gate.open();
                },
                {});
        });
        h.settle();
        QVERIFY(answered && answered->ok());
        QCOMPARE(h.list()->model()->rowCount(), 300);
        QCOMPARE(h.items().items(), rows);
        QVERIFY(!h.window->isRed());
        awaitWorkersEnded();
    }

    // Another program wrote the file; while the watch's worker holds that
    // version, the user's step reads it again itself and saves. The worker's
    // older rows never replace the step.
    void staleLoadNeverReplacesASavedStep() {
        WindowHarness h;
        startWith(h, {{A, 1, {}}, {B, 5, u"0"_s}});
        LoadGate gate;
        h.window->store().setLoadGate(gate.hold());
        h.writeFile({{A, 2, {}}, {B, 40, u"0"_s}});
        h.window->refreshTick();
        gate.awaitArrival();
        QCOMPARE(h.items().item(1).value, 5);

        h.select(B);
        h.key(Qt::Key_Plus, Qt::ShiftModifier);
        const QVector<NumberItem> saved = {{A, 2, {}}, {B, 41, u"0"_s}};
        QCOMPARE(h.fileItems(), saved);
        QCOMPARE(h.items().items(), saved);

        QSignalSpy resets(&h.items(), &QAbstractItemModel::modelReset);
        gate.open();
        awaitWorkersEnded();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(h.items().items(), saved);
        QCOMPARE(h.list()->selectedRow(), 1);
    }

    // A load that outlasts the budget: red, the rows kept, and the worker's
    // late result changes nothing; the next version that loads clears it.
    void loadPastTheBudgetTurnsRed() {
        WindowHarness h;
        startWith(h, {{A, 1, {}}});
        const QColor normal = h.window->palette().color(QPalette::Window);
        DataStore& store = h.window->store();
        LoadGate gate;
        store.setLoadGate(gate.hold());
        store.setLoadBudget(0ms);
        h.writeFile({{A, 2, {}}, {C, 3, {}}});
        h.window->refreshTick();
        gate.awaitArrival();
        QVERIFY(!h.window->isRed());
        h.window->refreshTick();
        QVERIFY(h.window->isRed());
        QCOMPARE(h.window->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(h.items().items(), (QVector<NumberItem>{{A, 1, {}}}));

        gate.open();
        awaitWorkersEnded();
        QVERIFY(h.window->isRed());
        QCOMPARE(h.items().items(), (QVector<NumberItem>{{A, 1, {}}}));

        store.setLoadGate({});
        store.setLoadBudget(MaxDataLoadTime);
        h.writeFile({{B, 4, {}}});
        h.tick();
        QVERIFY(!h.window->isRed());
        QCOMPARE(h.window->palette().color(QPalette::Window), normal);
        QCOMPARE(h.items().items(), (QVector<NumberItem>{{B, 4, {}}}));
    }

    // Rows that arrive while the editor is open would replace the list
    // between the user's choice and the change made of it: they wait for the
    // next tick after the dialog, as a tick during it does.
    void rowsArrivingDuringADialogWaitForTheNextTick() {
        WindowHarness h;
        startWith(h, {{A, 1, {}}, {B, 5, u"0"_s}});
        h.select(B);
        LoadGate gate;
        DataStore& store = h.window->store();
        store.setLoadGate(gate.hold());
        h.writeFile({{A, 1, {}}, {B, 5, u"0"_s}, {C, 9, {}}});
        h.window->refreshTick();
        gate.awaitArrival();

        QSignalSpy resets(&h.items(), &QAbstractItemModel::modelReset);
        int resetsWhileOpen = -1;
        h.editor.answer = [&](const NumberItem&) -> std::optional<NumberItem> {
            QSignalSpy settled(&store, &DataStore::backgroundLoadSettled);
            gate.open();
            [&] { QVERIFY(settled.wait(30000)); }();
            resetsWhileOpen = int(resets.count());
            return std::nullopt;
        };
        h.key(Qt::Key_F2);
        QCOMPARE(h.editor.calls.size(), 1);
        QCOMPARE(resetsWhileOpen, 0);
        QCOMPARE(h.items().count(), 2);

        store.setLoadGate({});
        h.tick();
        QCOMPARE(h.items().count(), 3);
        QCOMPARE(h.items().name(2), C);
        awaitWorkersEnded();
    }
};

QTEST_MAIN(TestBackgroundLoad)
#include "tst_backgroundload.moc"
