/*
 * Exercises SettingsPlacementStore against a real INI file in a temporary folder: each test writes
 * through the store or through a raw QSettings on the same file, then reads back through the other
 * or through a fresh store. Window geometry is saved and restored as one unit under a section,
 * while list column widths are kept per column under the list's name. cleanup removes the file
 * after every test, so each test starts with nothing stored.
 */
#include "services/desktop/SettingsPlacementStore.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using tally::desktop::SettingsPlacementStore;

namespace {
// Group names in the INI file; raw writes address keys as Section/Width and so on.
const QString Section = QStringLiteral("Window placement");
const QString ListName = QStringLiteral("lvNumbers");

// A one-row model with the given number of columns, so the header has exactly that many sections;
// the model is declared first so it is destroyed after the view that points to it.
struct ListFixture {
    QStandardItemModel model;
    QTableView view;
    explicit ListFixture(int columns) : model(1, columns) { view.setModel(&model); }
    QHeaderView* header() { return view.horizontalHeader(); }
    // Current size of each header section, in column order.
    QList<int> widths() {
        QList<int> w;
        for (int i = 0; i < header()->count(); ++i)
            w << header()->sectionSize(i);
        return w;
    }
};
} // namespace

class TestPlacement : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_file;

    // Available area of the primary screen, the bounds a restored window has to fit inside.
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private Q_SLOTS:
    void initTestCase() {
        // Test mode moves QStandardPaths locations into Qt's test folders, so the default-file
        // check does not touch the user's real configuration.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_tmp.isValid());
        m_file = m_tmp.filePath(QStringLiteral("Duskfield/Tallyroll.conf"));
    }
    // Runs after each test function and each data row.
    void cleanup() { QFile::remove(m_file); }

    // With no argument the store uses Duskfield/Tallyroll.conf under the generic config location.
    void defaultFileIsInTheUsersConfigFolder() {
        QCOMPARE(SettingsPlacementStore().file(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Duskfield/Tallyroll.conf"));
    }

    void geometryRoundTrip() {
        const QRect placed(40, 50, 300, 200);
        {
            // Scoped so the window and the store are gone before the file is read raw.
            QWidget window;
            window.setGeometry(placed);
            SettingsPlacementStore(m_file).saveWindowPlacement(&window, Section);
        }
        // The width is stored as a plain integer under Window placement/Width.
        QSettings raw(m_file, QSettings::IniFormat);
        QCOMPARE(raw.value(Section + QStringLiteral("/Width")).toInt(), 300);

        QWidget restored;
        // A different starting geometry, so the compare proves the restore both moved and resized
        // the window.
        restored.setGeometry(0, 0, 50, 60);
        SettingsPlacementStore(m_file).restoreWindowPlacement(&restored, Section);
        QCOMPARE(restored.geometry(), placed);
    }

    // With no file at all, restore leaves the window exactly where it was.
    void nothingStoredKeepsThePlace() {
        QWidget window;
        window.setGeometry(10, 20, 150, 120);
        SettingsPlacementStore(m_file).restoreWindowPlacement(&window, Section);
        QCOMPARE(window.geometry(), QRect(10, 20, 150, 120));
    }

    void maximisedWindowStoresItsNormalGeometry() {
        const QRect normal(60, 70, 320, 240);
        QWidget window;
        window.setGeometry(normal);
        // Maximising needs a shown native window; the waits let the window system apply the state
        // before anything is saved.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        QTRY_VERIFY(window.geometry() != normal);
        SettingsPlacementStore(m_file).saveWindowPlacement(&window, Section);

        QWidget restored;
        // A fresh widget gets the normal rectangle, so the store must save the geometry from
        // before maximising, not the maximised one.
        SettingsPlacementStore(m_file).restoreWindowPlacement(&restored, Section);
        QCOMPARE(restored.geometry(), normal);
    }

    // Stored rectangles that lie partly or wholly off the primary screen, or are bigger than it.
    void restoredWindowStaysOnScreen_data() {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("far right and below") << QRect(5000, 4000, 300, 200);
        QTest::newRow("far left and above") << QRect(-3000, -2000, 300, 200);
        QTest::newRow("half off the right edge") << QRect(700, 100, 300, 200);
        QTest::newRow("larger than the screen") << QRect(0, 0, 5000, 4000);
    }
    void restoredWindowStaysOnScreen() {
        QFETCH(QRect, stored);
        {
            // Raw keys Left, Top, Width and Height in the section, written to disk when raw leaves
            // the scope, before the store reads them.
            QSettings raw(m_file, QSettings::IniFormat);
            raw.beginGroup(Section);
            raw.setValue(QStringLiteral("Left"), stored.x());
            raw.setValue(QStringLiteral("Top"), stored.y());
            raw.setValue(QStringLiteral("Width"), stored.width());
            raw.setValue(QStringLiteral("Height"), stored.height());
        }
        QWidget window;
        SettingsPlacementStore(m_file).restoreWindowPlacement(&window, Section);
        const QRect placed = window.geometry();
        // Whatever was stored, the restored window must lie inside the available area; on failure
        // the message prints where it landed.
        QVERIFY2(available().contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(placed.x())
                                                              .arg(placed.y())
                                                              .arg(placed.width())
                                                              .arg(placed.height())));
        // The stored size must survive when its width fits the available width; otherwise the
        // window may be shrunk to fit.
        if (stored.width() <= available().width())
            QCOMPARE(placed.size(), stored.size());
    }

    // Each row spoils one key of an otherwise valid placement: a non-number, a zero height or a
    // negative width.
    void damagedGeometryIsIgnored_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("not a number") << QStringLiteral("Width") << QStringLiteral("wide");
        QTest::newRow("zero height") << QStringLiteral("Height") << QStringLiteral("0");
        QTest::newRow("negative width") << QStringLiteral("Width") << QStringLiteral("-5");
    }
    void damagedGeometryIsIgnored() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        {
            QWidget window;
            window.setGeometry(40, 50, 300, 200);
            // A valid placement is saved first and then one key is overwritten, so any rejection
            // comes from that key alone.
            SettingsPlacementStore(m_file).saveWindowPlacement(&window, Section);
            QSettings raw(m_file, QSettings::IniFormat);
            raw.setValue(Section + QLatin1Char('/') + key, value);
        }
        QWidget window;
        window.setGeometry(1, 2, 100, 90);
        SettingsPlacementStore(m_file).restoreWindowPlacement(&window, Section);
        // One bad key makes restore keep the whole current geometry, not only the spoiled side.
        QCOMPARE(window.geometry(), QRect(1, 2, 100, 90));
    }

    void columnWidthsRoundTrip() {
        {
            ListFixture list(4);
            const QList<int> widths{80, 120, 30, 45};
            for (int i = 0; i < widths.size(); ++i)
                list.header()->resizeSection(i, widths.at(i));
            // Widths are written under the lvNumbers group.
            SettingsPlacementStore(m_file).saveListColumns(list.header(), ListName);
        }
        ListFixture same(4);
        SettingsPlacementStore(m_file).restoreListColumns(same.header(), ListName);
        QCOMPARE(same.widths(), (QList<int>{80, 120, 30, 45}));

        // Only existing columns take a width.
        ListFixture fewer(2);
        SettingsPlacementStore(m_file).restoreListColumns(fewer.header(), ListName);
        QCOMPARE(fewer.widths(), (QList<int>{80, 120}));
    }

    // Widths are judged one column at a time, unlike the window geometry: the non-number, the
    // negative and the oversized width are each skipped, while column 3 still takes 77.
    void damagedColumnWidthsAreIgnored() {
        {
            QSettings raw(m_file, QSettings::IniFormat);
            raw.beginGroup(ListName);
            raw.setValue(QStringLiteral("Column0Width"), QStringLiteral("wide"));
            raw.setValue(QStringLiteral("Column1Width"), -40);
            raw.setValue(QStringLiteral("Column2Width"), 999999);
            raw.setValue(QStringLiteral("Column3Width"), 77);
        }
        ListFixture list(4);
        // Default widths are read before restoring, so the rejected columns can be shown
        // unchanged.
        const QList<int> before = list.widths();
        SettingsPlacementStore(m_file).restoreListColumns(list.header(), ListName);
        QCOMPARE(list.widths(), (QList<int>{before.at(0), before.at(1), before.at(2), 77}));
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
