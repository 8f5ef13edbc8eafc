#pragma once

// A main window on test doubles, with its data file in a throwaway folder
// and a scripted item editor in place of the dialog. Its tray residence is
// a fake unless the test makes another.

#include "AppInfo.h"
#include "fakes/FakeDesktop.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberList.h"
#include "mainwindow/harness/FakeWindowTray.h"
#include "store/DataFile.h"
#include "helpers/FileBytes.h"
#include "helpers/LoadGate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

namespace tally::testing {

// Stands in for the item editor: records how it was opened and answers
// through a script that may also act while the "dialog" is open.
struct ScriptedEditor {
    struct Call {
        NumberItem given;
        bool newItem;
        bool focusName;
    };
    QList<Call> calls;
    // Acts as the user would while the "dialog" is open: the item accepted
    // with OK, or nothing for a cancel.
    std::function<std::optional<NumberItem>(const NumberItem& given)> answer;

    ItemEditorRunner runner() {
        return [this](QWidget*, const NumberItem& item, bool newItem,
                      bool focusName) -> std::optional<NumberItem> {
            calls.push_back({item, newItem, focusName});
            if (answer)
                return answer(item);
            return std::nullopt;
        };
    }
};

inline std::optional<NumberItem> accepted(const QString& name, qint32 value,
                                          const QString& format) {
    return NumberItem{name, value, format};
}

struct WindowHarness {
    QTemporaryDir dir;
    fakes::FakeDesktop fake;
    ScriptedEditor editor;
    std::unique_ptr<MainWindow> window;
    // The window's title and identity as the program gives them.
    QString title = QStringLiteral("Tallyroll");
    QString appGuid = QString::fromUtf8(appinfo::Guid);
    // Makes the window's tray residence over the fake tray; empty: a
    // FakeWindowTray.
    std::function<std::unique_ptr<WindowTray>(fakes::FakeTray*)> makeTray;
    // In place of the fake clipboard, when a test needs its own.
    desktop::ClipboardService* clipboardOverride = nullptr;
    // The window's VBA locale.
    vba::LocaleProfile locale = vba::LocaleProfile::enUS();
    // The real item editor dialog rather than the script.
    bool realEditor = false;
    // Holds the window's background loads (MainWindow::Setup::loadGate);
    // start() then does not wait for the first one.
    std::function<void()> loadGate;
    // The store's URL: empty, the data file in dir; else a PostgreSQL
    // server's (start() then does not wait for its first read).
    QString storeUrl;
    // MainWindow::Setup::beforeShow.
    std::function<void()> beforeShow;

    QString dataFile() const { return dir.filePath(QString::fromUtf8(DataFileName)); }

    void writeFile(const QVector<NumberItem>& items) {
        QVERIFY(writeDataFile(dataFile(), items));
        // A distinct time for each version, whatever the file system's clock step.
        static auto stamp = std::filesystem::file_time_type::clock::now();
        stamp += std::chrono::seconds(1);
        std::filesystem::last_write_time(QFile::encodeName(dataFile()).toStdString(), stamp);
    }
    void writeRaw(const QByteArray& bytes) {
        QVERIFY(writeBytes(dataFile(), bytes));
        static auto stamp = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
        stamp += std::chrono::seconds(1);
        std::filesystem::last_write_time(QFile::encodeName(dataFile()).toStdString(), stamp);
    }
    QVector<NumberItem> fileItems() const {
        Result<QVector<NumberItem>> r = readDataFile(dataFile(), vba::LocaleProfile::enUS());
        return r ? r.value() : QVector<NumberItem>{{QStringLiteral("<unreadable>"), 0, {}}};
    }
    QByteArray fileBytes() const { return readBytes(dataFile()); }

    void start(bool trayAvailable = false) {
        fake.trayHost.present = trayAvailable;
        MainWindow::Setup setup;
        setup.dataDirectory = dir.path();
        setup.services = fake.services();
        setup.title = title;
        setup.appGuid = appGuid;
        setup.tray = makeTray ? makeTray(&fake.tray)
                              : std::make_unique<FakeWindowTray>(&fake.tray, &fake.trayHost);
        if (clipboardOverride)
            setup.services.clipboard = clipboardOverride;
        setup.locale = locale;
        if (!realEditor)
            setup.runEditor = editor.runner();
        setup.loadGate = loadGate;
        setup.storeUrl = storeUrl;
        setup.beforeShow = beforeShow;
        window = std::make_unique<MainWindow>(std::move(setup));
        if (!loadGate && storeUrl.isEmpty())
            settle();
    }
    // Until the background load the window started, if any, has brought its
    // rows (or failed, or been dropped).
    void settle() { settleLoad(window->store()); }
    // One tick of the change watch, its load included.
    void tick() {
        window->refreshTick();
        settle();
    }
    // Started as the program starts it (into the tray when one is up) and
    // past its first turn of the event loop.
    void show() {
        window->showAtStart();
        QTRY_VERIFY(!window->hideTimer().isActive());
        if (window->isVisible())
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    NumberList* list() const { return window->numberList(); }
    ItemCollection& items() const { return window->items(); }
    int rowNamed(const QString& name) const {
        for (int i = 0; i < items().count(); ++i) {
            if (items().name(i) == name)
                return i;
        }
        return -1;
    }
    void select(const QString& name) {
        const int row = rowNamed(name);
        QVERIFY2(row >= 0, qPrintable(name));
        list()->selectRow(row);
    }
    // Shown from the tray and ready for input.
    void open() {
        window->openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Keys go to the native window, as the desktop delivers them.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), k, m);
    }
    // A double-click as the desktop delivers it: press, release, press, and
    // the double-click that the second press makes. pos is in the list's
    // viewport.
    void doubleClick(QPoint pos, Qt::KeyboardModifiers m = Qt::NoModifier) {
        const QPoint inWindow = list()->viewport()->mapTo(window.get(), pos);
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, m, inWindow);
    }
    QPoint cellCenter(int row, int column) const {
        return list()->visualRect(list()->model()->index(row, column)).center();
    }
};

} // namespace tally::testing
