#pragma once

#include "mainwindow/ItemEditorRunner.h"
#include "mainwindow/KeyMap.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/WindowTray.h"
#include "desktop/DesktopServices.h"
#include "commands/CommandOutcome.h"
#include "vba/LocaleProfile.h"
#include "store/CounterStore.h"
#include "store/DataStore.h"
#include "store/ItemCollection.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QWindow;

namespace tally {

class ItemActions;
class KeyPreview;
class ListContextMenu;
class MainToolbar;
class NumberList;

// The main window: the number list below its toolbar, the tray icon that
// brings it back, and the change watch on the store (the data file or a
// PostgreSQL server). Its close command
// hides it into the tray; only the tray menu's exit (or the session ending)
// unloads it, and with it the program ends.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString dataDirectory;
        desktop::DesktopServices services;
        // The window's title and the tray icon's tip.
        QString title;
        // The program's identity for the start-with-session switch.
        QString appGuid;
        // The tray residence over services.tray; the window owns it.
        std::unique_ptr<WindowTray> tray;
        vba::LocaleProfile locale = vba::LocaleProfile::current();
        // Empty: the real item editor.
        ItemEditorRunner runEditor;
        // Where the counters live: empty or "file", the data file in
        // dataDirectory; else a PostgreSQL server's URL.
        QString storeUrl;
        // Run on each background load's worker before it hands its rows on
        // (DataStore::setLoadGate); tests hold the first load with it.
        std::function<void()> loadGate;
        // Run each time before the hidden window is shown, ahead of any of
        // its text being laid out (the program finishes its font warm-up).
        std::function<void()> beforeShow;
    };

    // Runs the load sequence; show() follows, and the first turn of the
    // event loop hides the window into the tray.
    explicit MainWindow(Setup setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Load sequence steps and lifecycle procedures.
    void layoutList();
    void openWindow();
    void restorePlacement();
    // Stores where the window was last seen on the screen (see
    // m_shownGeometry), whether it is shown now or hidden in the tray.
    void savePlacement();
    void refreshAutostartCheck();
    void toggleAutostart();
    void openHelpContents();
    void showAboutBox(const QString& description);
    // The tray menu's "Выход".
    void exit();
    // The session is ending (logout, shutdown, termination signal): unload
    // without refusing anything.
    void endSession();
    // Esc: into the tray, or out of the way when there is no tray.
    void hideWindow();
    // At start: with the tray already up, straight into it (the native
    // window made but never mapped, laid out or painted; the first open
    // does what the first show would have); else shown, and the hide after
    // start decides once the tray is known.
    void showAtStart();

    void onTrayMenuEntry(TrayMenuEntry entry);
    void onHelpMenuEntry(HelpMenuEntry entry);

    // The change watch's tick: reloads the file in the background when it
    // changed, unless a command or any change is running; the rows are
    // replaced when the worker's result arrives and is still the file's.
    void refreshTick();
    // A reader's catch-up, whatever dialog is open: reloads the file when it
    // changed (reads the server's list); an Error when it cannot be
    // examined or shows as unreadable (the server cannot be reached).
    Status catchUp();
    // Every change to the rows: one transaction of the store (its lock, the
    // rows as the file holds them now, the save; or one in the server); a
    // failure asks Retry/Cancel, and each Retry is a new transaction of the
    // same change, which a server applies once however often it is asked.
    // After Cancel the user's own change stays shown, unsaved, on the data
    // file; a script's leaves nothing, and nothing does on a server.
    // The first save over a file that had skipped rows tells the user, once,
    // where the old file was kept.
    AppliedChange applyChange(const ItemOperation& operation, ChangeOrigin origin);
    // Writes the rows as they are, with the same Retry/Cancel; false when the
    // write failed and the user cancelled.
    bool saveItems();

    const QString& dataFilePath() const { return m_dataFilePath; }
    // The failure of a store procedure as a script's command reports it.
    CommandOutcome storeFailure(const Error& error) const;
    // The VBA locale of the window's copies.
    const vba::LocaleProfile& locale() const { return m_setup.locale; }
    bool exitRequested() const { return m_exitRequested; }
    bool isUnloaded() const { return m_unloaded; }
    // The store could not be read: the window shows red.
    bool isRed() const;
    // The window's own area (frame excluded) when it was last on the
    // screen; empty before it first was.
    QRect shownGeometry() const { return m_shownGeometry; }
    // Showing the window puts it back where it was last seen.
    void setVisible(bool visible) override;

    ItemCollection& items() { return m_items; }
    CounterStore& counterStore() { return *m_store; }
    // The data file's store (on the data file only).
    DataStore& store() { return *m_dataStore; }
    NumberList* numberList() const { return m_list; }
    // Made when the window is first shown, or here when asked for before.
    MainToolbar* toolbar();
    ItemActions* itemActions() const { return m_itemActions; }
    ListContextMenu* listMenu() const { return m_listMenu; }
    WindowTray& tray() const { return *m_tray; }
    MainCommands& commands() const { return *m_commands; }
    // The one change at a time of the whole program: the window's commands
    // and the scripts' over the session bus.
    ChangeRunner& changeRunner() { return m_runner; }
    QTimer& refreshTimer() { return m_refreshTimer; }
    QTimer& hideTimer() { return m_hideTimer; }

Q_SIGNALS:
    // The window has unloaded: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void makeToolbar();
    void setupTrayIcon();
    void hideTick();
    void unload();
    void onTrayAppeared();
    void onTrayVanished();
    void applyLoadState(bool failed);
    void onWindowAction(WindowAction action);
    void tellSkippedRowsKept(const QString& keptBefore);

    Setup m_setup;
    QString m_dataFilePath;
    ItemCollection m_items;
    ChangeRunner m_runner;
    std::unique_ptr<CounterStore> m_store;
    // The data file's procedures beyond the common ones; null on a server.
    DataStore* m_dataStore = nullptr;
    std::unique_ptr<WindowTray> m_tray;
    ItemActions* m_itemActions = nullptr;
    // Null until makeToolbar: the toolbar's making reads pictures (Qt's
    // own among them, through every image plugin) that nothing needs
    // while the window has not been shown.
    MainToolbar* m_toolbar = nullptr;
    NumberList* m_list = nullptr;
    ListContextMenu* m_listMenu = nullptr;
    std::unique_ptr<MainCommands> m_commands;
    KeyPreview* m_keys = nullptr;
    QPointer<QWindow> m_keyWindow;
    QTimer m_hideTimer;
    QTimer m_refreshTimer;
    QPalette m_normalWindowPalette;
    QPalette m_normalListPalette;
    // Taken while the window is on the screen. A hidden window's geometry
    // is not to be trusted: a window manager that takes the frame away
    // leaves the window where the frame's corner was (a title bar's height
    // higher), and showing it from there would creep.
    QRect m_shownGeometry;
    bool m_exitRequested = false;
    bool m_sessionEnding = false;
    bool m_unloaded = false;
    bool m_hideArmed = false;
};

} // namespace tally
