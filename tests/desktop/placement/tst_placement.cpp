/*
 * Exercises SettingsPlacementStore against an INI file in a temporary folder. Window geometry and
 * table column widths are saved, read back, and rebuilt from hand-written or damaged values.
 * ListFixture provides a one-row model in a QTableView, so its horizontal header has a chosen
 * number of sections. Tests write the file either through the store or directly with QSettings,
 * then restore onto fresh widgets. cleanup deletes the file after every test, so no test sees
 * another's values, and test mode keeps the default-path check away from the real config folder.
 */
#include "desktop/SettingsPlacementStore.h"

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
#include <algorithm>

using tally::desktop::SettingsPlacementStore;

namespace {
// Group that holds the window geometry keys.
const QString Section = QStringLiteral("Window placement");
const QString ListName = QStringLiteral("lvNumbers");

struct ListFixture {
    QStandardItemModel model;
    QTableView view;
    // One row is enough for the header to have the requested number of sections.
    explicit ListFixture(int columns) : model(1, columns) { view.setModel(&model); }
    QHeaderView* header() { return view.horizontalHeader(); }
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

    // Usable area of the primary screen; restored windows must fit inside it.
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_tmp.isValid());
        m_file = m_tmp.filePath(QStringLiteral("Duskfield/Tallyroll.conf"));
    }
    // Runs after every test function.
    void cleanup() { QFile::remove(m_file); }

    void defaultFileIsInTheUsersConfigFolder() {
        QCOMPARE(SettingsPlacementStore().file(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Duskfield/Tallyroll.conf"));
    }

    void geometryRoundTrip() {
        const QRect placed(40, 50, 300, 200);
        {
            QWidget window;
            window.setGeometry(placed);
            // The store is a temporary. The block ends before the file is read back with a fresh
            // QSettings.
            SettingsPlacementStore(m_file).saveWindowPlacement(&window, Section);
        }
        QSettings raw(m_file, QSettings::IniFormat);
        QCOMPARE(raw.value(Section + QStringLiteral("/Width")).toInt(), 300);

        QWidget restored;
        // Starts from a different geometry so that a restore doing nothing would fail the check.
        restored.setGeometry(0, 0, 50, 60);
        SettingsPlacementStore(m_file).restoreWindowPlacement(&restored, Section);
        QCOMPARE(restored.geometry(), placed);
    }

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
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        // Waits until the size has really changed, so the save sees a maximised geometry that
        // differs from the normal one.
        QTRY_VERIFY(window.geometry() != normal);
        SettingsPlacementStore(m_file).saveWindowPlacement(&window, Section);

        QWidget restored;
        SettingsPlacementStore(m_file).restoreWindowPlacement(&restored, Section);
        // The normal geometry comes back, not the maximised one.
        QCOMPARE(restored.geometry(), normal);
    }

    // The settings file is plain text: whatever numbers it holds, the window
    // comes back whole on a screen, keeping its size when that fits.
    void restoredWindowStaysOnScreen_data() {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        // The int limits are kept as qint64 so that rows beyond int, such as 99999999999, can also
        // be written as text.
        const qint64 intMax = 2147483647;
        const qint64 intMin = -intMax - 1;
        QTest::newRow("far right and below") << 5000LL << 4000LL << 300LL << 200LL;
        QTest::newRow("far left and above") << -3000LL << -2000LL << 300LL << 200LL;
        QTest::newRow("half off the right edge") << 700LL << 100LL << 300LL << 200LL;
        QTest::newRow("larger than the screen") << 0LL << 0LL << 5000LL << 4000LL;
        QTest::newRow("at the largest int") << intMax << intMax << 300LL << 200LL;
        QTest::newRow("at the smallest int") << intMin << intMin << 300LL << 200LL;
        QTest::newRow("largest size") << 10LL << 10LL << intMax << intMax;
        QTest::newRow("largest everything") << intMax << intMax << intMax << intMax;
        QTest::newRow("smallest place, largest size") << intMin << intMin << intMax << intMax;
        QTest::newRow("beyond int") << 99999999999LL << -99999999999LL << 300LL << 200LL;
    }
    void restoredWindowStaysOnScreen() {
        QFETCH(qint64, left);
        QFETCH(qint64, top);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        {
            QSettings raw(m_file, QSettings::IniFormat);
            raw.beginGroup(Section);
            // Written as strings, the way a hand-edited file would hold them.
            raw.setValue(QStringLiteral("Left"), QString::number(left));
            raw.setValue(QStringLiteral("Top"), QString::number(top));
            raw.setValue(QStringLiteral("Width"), QString::number(width));
            raw.setValue(QStringLiteral("Height"), QString::number(height));
        }
        QWidget window;
        SettingsPlacementStore(m_file).restoreWindowPlacement(&window, Section);
        const QRect placed = window.geometry();
        QVERIFY2(available().contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(placed.x())
                                                              .arg(placed.y())
                                                              .arg(placed.width())
                                                              .arg(placed.height())));
        // Its size where it fits, shrunk to the screen where it does not.
        QCOMPARE(placed.size(), QSize(int(std::min<qint64>(width, available().width())),
                                      int(std::min<qint64>(height, available().height()))));
    }

    void damagedGeometryIsIgnored_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("not a number") << QStringLiteral("Width") << QStringLiteral("wide");
        // Each row spoils one key, and the whole stored geometry must then be ignored, not just
        // that key.
        QTest::newRow("zero height") << QStringLiteral("Height") << QStringLiteral("0");
        QTest::newRow("negative width") << QStringLiteral("Width") << QStringLiteral("-5");
    }
    void damagedGeometryIsIgnored() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        {
            QWidget window;
            window.setGeometry(40, 50, 300, 200);
            SettingsPlacementStore(m_file).saveWindowPlacement(&window, Section);
            QSettings raw(m_file, QSettings::IniFormat);
            // Overwrites a single key after a valid save.
            raw.setValue(Section + QLatin1Char('/') + key, value);
        }
        QWidget window;
        window.setGeometry(1, 2, 100, 90);
        SettingsPlacementStore(m_file).restoreWindowPlacement(&window, Section);
        QCOMPARE(window.geometry(), QRect(1, 2, 100, 90));
    }

    void columnWidthsRoundTrip() {
        {
            ListFixture list(4);
            const QList<int> widths{80, 120, 30, 45};
            for (int i = 0; i < widths.size(); ++i)
                list.header()->resizeSection(i, widths.at(i));
            SettingsPlacementStore(m_file).saveListColumns(list.header(), ListName);
        }
        ListFixture same(4);
        SettingsPlacementStore(m_file).restoreListColumns(same.header(), ListName);
        QCOMPARE(same.widths(), (QList<int>{80, 120, 30, 45}));

        // Only existing columns take a width.
        ListFixture fewer(2);
        SettingsPlacementStore(m_file).restoreListColumns(fewer.header(), ListName);
        // With two columns, only the first two stored widths are applied.
        QCOMPARE(fewer.widths(), (QList<int>{80, 120}));
    }

    void damagedColumnWidthsAreIgnored() {
        {
            QSettings raw(m_file, QSettings::IniFormat);
            raw.beginGroup(ListName);
            raw.setValue(QStringLiteral("Column0Width"), QStringLiteral("wide"));
            // A word, a negative width and an over-large width must each be skipped, leaving that
            // section's default width; only 77 is applied.
            raw.setValue(QStringLiteral("Column1Width"), -40);
            raw.setValue(QStringLiteral("Column2Width"), 999999);
            raw.setValue(QStringLiteral("Column3Width"), 77);
        }
        ListFixture list(4);
        const QList<int> before = list.widths();
        SettingsPlacementStore(m_file).restoreListColumns(list.header(), ListName);
        QCOMPARE(list.widths(), (QList<int>{before.at(0), before.at(1), before.at(2), 77}));
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
