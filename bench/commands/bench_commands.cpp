// Two timings of the main window, offscreen, on test doubles for the
// desktop:
//
// 1. "+" on a selected item among 1,000: from the key event reaching the
//    window to the new file renamed into place (the command returns after
//    the save). Once with the data folder on disk (the save syncs the file
//    before the rename), once on a memory file system (/dev/shm), where the
//    sync costs nothing.
// 2. A reload of 100,000 items into the shown list (the tick that finds a
//    new file time, with the list's layout and paint that follow) against
//    the store's own reload of the same file into a collection no view
//    shows.
//
//   bench_commands [disk folder]   (default: the system's temporary folder)
//   bench_commands --smoke         (one keypress, one reload of 1,000 items:
//                                   only that every part still runs)

#include "fakes/FakeDesktop.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberList.h"
#include "app/TrayResidence.h"
#include "store/DataFile.h"
#include "store/DataStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace tally;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QVector<NumberItem> makeItems(int n) {
    QVector<NumberItem> items;
    items.reserve(n);
    for (int i = 0; i < n; ++i)
        items.push_back({QStringLiteral("Counter %1").arg(i, 6, 10, QLatin1Char('0')), i,
                         QStringLiteral("\"INV-\"000000")});
    return items;
}

void touch(const QString& path, int step) {
    const auto p = QFile::encodeName(path).toStdString();
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) +
                                            std::chrono::seconds(step));
}

// The window's loads run on a worker; the rows arrive on a later turn.
void awaitLoad(MainWindow& window) {
    while (window.store().loadInFlight())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::unique_ptr<MainWindow> openWindow(fakes::FakeDesktop& fake, const QString& folder) {
    MainWindow::Setup setup;
    setup.dataDirectory = folder;
    setup.services = fake.services();
    setup.tray = std::make_unique<TrayResidence>(setup.services.tray, setup.services.trayHost);
    setup.locale = vba::LocaleProfile::enUS();
    setup.runEditor = [](QWidget*, const NumberItem&, bool, bool) -> std::optional<NumberItem> {
        return std::nullopt;
    };
    auto window = std::make_unique<MainWindow>(std::move(setup));
    awaitLoad(*window);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        std::fprintf(stderr, "the window was not exposed\n");
    window->refreshTimer().stop(); // only the measured ticks
    return window;
}

// How much each timing does: the full run, or the smoke run's least.
struct Sizes {
    int presses = 401;
    int reloadItems = 100000;
    int reloads = 7;
};

bool keypress(const QString& base, const char* label, const Sizes& sizes) {
    QTemporaryDir dir(base + QStringLiteral("/tallyroll-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::printf("%-32s skipped (no folder at %s)\n", label, qPrintable(base));
        return false;
    }
    if (!writeDataFile(dir.filePath(QString::fromUtf8(DataFileName)), makeItems(1000)))
        return false;
    fakes::FakeDesktop fake;
    auto window = openWindow(fake, dir.path());
    window->numberList()->selectRow(500);
    QWindow* target = window->windowHandle();
    std::vector<double> us;
    for (int i = 0; i < sizes.presses; ++i) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(target, i % 2 ? Qt::Key_Minus : Qt::Key_Plus);
        us.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    std::printf("%-32s median %8.0f us   p90 %8.0f us\n", label, median(us), [&] {
        std::sort(us.begin(), us.end());
        return us[us.size() * 9 / 10];
    }());
    return true;
}

bool reload(const Sizes& sizes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(DataFileName));
    if (!writeDataFile(path, makeItems(sizes.reloadItems)))
        return false;

    // The store alone.
    std::vector<double> storeMs;
    {
        ItemCollection items;
        DataStore store(items, path, vba::LocaleProfile::enUS());
        for (int i = 0; i < sizes.reloads; ++i) {
            touch(path, 1);
            QElapsedTimer clock;
            clock.start();
            if (store.reloadIfChanged() != DataStore::Poll::Loaded)
                return false;
            storeMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    // Into the shown list, through the window's tick, until it has painted.
    std::vector<double> listMs;
    bool allShown = false;
    {
        fakes::FakeDesktop fake;
        auto window = openWindow(fake, dir.path());
        window->numberList()->selectRow(10);
        for (int i = 0; i < sizes.reloads; ++i) {
            touch(path, 1);
            QElapsedTimer clock;
            clock.start();
            window->refreshTick();
            awaitLoad(*window);
            window->numberList()->viewport()->repaint();
            QCoreApplication::processEvents();
            listMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        allShown = window->numberList()->model()->rowCount() == sizes.reloadItems;
    }
    const double s = median(storeMs), l = median(listMs);
    std::printf("reload %d: store alone %.1f ms, into the shown list %.1f ms, ratio %.2f\n",
                sizes.reloadItems, s, l, l / s);
    if (!allShown)
        std::printf("the list does not show every reloaded item\n");
    return allShown;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = argc > 1 && qstrcmp(argv[1], "--smoke") == 0;
    const Sizes sizes = smoke ? Sizes{1, 1000, 1} : Sizes{};
    const QString disk =
        argc > 1 && !smoke ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    bool ran = keypress(disk, "\"+\" with disk sync (disk)", sizes);
    // /dev/shm is missing on some machines; that timing is then left out.
    keypress(QStringLiteral("/dev/shm"), "\"+\" sync free (/dev/shm)", sizes);
    ran = reload(sizes) && ran;
    return ran ? 0 : 1;
}
