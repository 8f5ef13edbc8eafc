#pragma once

#include "mainwindow/ItemEditorRunner.h"
#include "mainwindow/KeyMap.h"
#include "services/desktop/DesktopServices.h"
#include "services/vba/LocaleProfile.h"
#include "shell/AppObject.h"
#include "store/DataStore.h"
#include "store/ItemCollection.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QWindow;

namespace tally {

class GridContextMenu;
class KeyPreview;
class MainCommands;
class MainToolbar;
class NumberList;
class TrayResidence;

// The main window: the number list below its toolbar, the tray icon that
// brings it back, and the change watch on the data file. Its close command
// hides it into the tray; only the tray menu's exit (or the session ending)
// unloads it, and with it the program ends.
class frmMain : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString DataDirectory;
        desktop::DesktopServices services;
        AppObject app = BuiltAppObject();
        vba::LocaleProfile locale = vba::LocaleProfile::current();
        // Empty: the real item editor.
        ItemEditorRunner runEditor;
        // How long to look for a tray that comes up after the program.
        int lateTrayIntervalMs = 1000;
        int lateTrayAttempts = 30;
    };

    // Runs the load sequence; show() follows, and the first turn of the
    // event loop hides the window into the tray.
    explicit frmMain(Setup setup, QWidget* parent = nullptr);
    ~frmMain() override;

    // Load sequence steps and lifecycle procedures.
    void LayoutList();
    void OpenWindow();
    void RestorePlacement();
    void SavePlacement();
    void RefreshAutostartCheck();
    void ToggleAutostart();
    void OpenHelpContents();
    void ShowAboutBox(const QString& description);
    // The tray menu's "Выход".
    void Exit();
    // The session is ending (logout, shutdown, termination signal): unload
    // without refusing anything.
    void EndSession();
    // Esc: into the tray, or out of the way when there is no tray.
    void HideWindow();

    void OnContextMenuClick(int index);
    void OnHelpMenuClick(int index);

    // The change watch's tick, and the save that every change ends in.
    void RefreshTick();
    // False when the write failed and the user cancelled the retry.
    bool SaveItems();

    const QString& DataFilePath() const { return m_dataFilePath; }
    bool ExitRequested() const { return m_exitRequested; }
    bool IsUnloaded() const { return m_unloaded; }
    bool IsRed() const;

    ItemCollection& items() { return m_items; }
    DataStore& store() { return *m_store; }
    NumberList* lvNumbers() const { return m_list; }
    MainToolbar* tbMain() const { return m_toolbar; }
    GridContextMenu* mnuGridContext() const { return m_gridMenu; }
    TrayResidence& tray() const { return *m_tray; }
    MainCommands& commands() const { return *m_commands; }
    QTimer& tmrRefresh() { return m_tmrRefresh; }
    QTimer& tmrHide() { return m_tmrHide; }

Q_SIGNALS:
    // The window has unloaded: the program ends.
    void Unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    void SetupTrayIcon();
    void HideTick();
    void Unload();
    void OnTrayAppeared();
    void ApplyLoadState(bool failed);
    void OnKeyAction(KeyAction action);

    Setup m_setup;
    QString m_dataFilePath;
    ItemCollection m_items;
    std::unique_ptr<DataStore> m_store;
    std::unique_ptr<TrayResidence> m_tray;
    MainToolbar* m_toolbar = nullptr;
    NumberList* m_list = nullptr;
    GridContextMenu* m_gridMenu = nullptr;
    std::unique_ptr<MainCommands> m_commands;
    KeyPreview* m_keys = nullptr;
    QPointer<QWindow> m_keyWindow;
    QTimer m_tmrHide;
    QTimer m_tmrRefresh;
    QPalette m_normalWindowPalette;
    QPalette m_normalListPalette;
    bool m_exitRequested = false;
    bool m_sessionEnding = false;
    bool m_unloaded = false;
    bool m_hideArmed = false;
};

} // namespace tally
