#include "shell/frmMain.h"

#include "mainwindow/CommandKeys.h"
#include "mainwindow/GridContextMenu.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/NumberList.h"
#include "mainwindow/SaveRetryPrompt.h"
#include "services/desktop/AppIcon.h"
#include "services/desktop/ResourceText.h"
#include "services/desktop/Twips.h"
#include "services/desktop/WindowUtils.h"
#include "services/support/PathUtils.h"
#include "shell/TrayResidence.h"
#include "store/DataFile.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QWindow>

namespace tally {

namespace {
// The designed client area and place, in twips.
constexpr int ClientWidthTwips = 5775;
constexpr int ClientHeightTwips = 4695;
constexpr int LeftTwips = 1590;
constexpr int TopTwips = 1965;
constexpr int RefreshIntervalMs = 1000;

const QString& WindowPlacementSection() {
    static const QString section = QStringLiteral("Window placement");
    return section;
}
} // namespace

frmMain::frmMain(Setup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ShortName(m_setup.app.Title, m_setup.app.TitlePrefix));
    setGeometry(desktop::twipsToPixels(LeftTwips), desktop::twipsToPixels(TopTwips),
                desktop::twipsToPixels(ClientWidthTwips),
                desktop::twipsToPixels(ClientHeightTwips));

    m_toolbar = new MainToolbar(this);
    m_list = new NumberList(this);
    m_gridMenu = new GridContextMenu(this);
    m_tray = std::make_unique<TrayResidence>(m_setup.services.tray);

    if (!m_setup.runEditor) {
        ItemEditorServices editor;
        editor.errorReporter = m_setup.services.errorReporter;
        editor.messageBox = m_setup.services.messageBox;
        editor.readMe = m_setup.services.readMe;
        editor.historyDirectory = m_setup.DataDirectory;
        editor.locale = m_setup.locale;
        m_setup.runEditor = MakeItemEditorRunner(std::move(editor));
    }
    MainCommands::Surface surface;
    surface.owner = this;
    surface.list = m_list;
    surface.items = &m_items;
    surface.gridMenu = m_gridMenu;
    surface.services = m_setup.services;
    surface.locale = m_setup.locale;
    surface.runEditor = m_setup.runEditor;
    surface.saveItems = [this] { return SaveItems(); };
    m_commands = std::make_unique<MainCommands>(std::move(surface));

    m_keys = new KeyPreview([this](KeyAction action) { OnKeyAction(action); },
                            [this](const QString& key) { m_commands->ExecuteCommand(key); }, this);

    connect(m_toolbar, &MainToolbar::ButtonClicked, this,
            [this](const QString& key) { m_commands->ExecuteCommand(key); });
    connect(m_gridMenu, &GridContextMenu::EntryClicked, this,
            [this](int index) { m_commands->GridContextEntryClicked(index); });
    connect(m_list, &NumberList::ListDoubleClicked, this,
            [this] { m_commands->ListDoubleClick(); });
    connect(m_list, &NumberList::GridContextMenuRequested, this,
            [this](QPoint pos) { m_commands->ShowGridContextMenu(pos.x(), pos.y()); });
    connect(m_tray.get(), &TrayResidence::activated, this, &frmMain::OpenWindow);
    connect(m_tray.get(), &TrayResidence::ContextClicked, this, &frmMain::OnContextMenuClick);
    connect(m_tray.get(), &TrayResidence::HelpClicked, this, &frmMain::OnHelpMenuClick);
    connect(m_tray.get(), &TrayResidence::TrayAppeared, this, &frmMain::OnTrayAppeared);

    m_tmrHide.setSingleShot(true);
    m_tmrHide.setInterval(1);
    connect(&m_tmrHide, &QTimer::timeout, this, &frmMain::HideTick);
    m_tmrRefresh.setInterval(RefreshIntervalMs);
    connect(&m_tmrRefresh, &QTimer::timeout, this, &frmMain::RefreshTick);

    m_normalWindowPalette = palette();
    m_normalListPalette = m_list->palette();

    Load();

    m_tmrRefresh.start();
}

frmMain::~frmMain() {
    m_tmrHide.stop();
    m_tmrRefresh.stop();
}

void frmMain::Load() {
    desktop::centerOnScreen(this);
    desktop::setAppWindowIcon(this, QStringLiteral("A_MAIN"));
    m_dataFilePath = joinedPath(m_setup.DataDirectory, QString::fromUtf8(DataFileName));
    m_store = std::make_unique<DataStore>(m_items, m_dataFilePath, m_setup.locale);
    connect(m_store.get(), &DataStore::loadFailedChanged, this, &frmMain::ApplyLoadState);
    SetupTrayIcon();
    m_list->SetupListColumns(&m_items);
    m_toolbar->SetupToolbar();
    m_gridMenu->SetupMenuShortcuts();
    RestorePlacement();
    RefreshAutostartCheck();
    RefreshTick();
}

void frmMain::SetupTrayIcon() {
    m_tray->SetupTrayIcon(ShortName(m_setup.app.Title, m_setup.app.TitlePrefix),
                          desktop::appIcon(QStringLiteral("A_MAIN")));
    m_tray->WatchForLateTray(m_setup.lateTrayIntervalMs, m_setup.lateTrayAttempts);
    m_exitRequested = false;
}

void frmMain::HideTick() {
    m_tmrHide.stop();
    LayoutList();
    // Without a tray to come back from, the window stays where the user can
    // reach it.
    if (m_tray->isShown())
        hide();
}

void frmMain::OnTrayAppeared() {
    // A window pushed out of the way for want of a tray now goes into it.
    if (isVisible() && isMinimized())
        hide();
}

void frmMain::LayoutList() {
    const int toolbarHeight = m_toolbar->height();
    m_toolbar->setGeometry(0, 0, width(), toolbarHeight);
    const int listHeight = height() - toolbarHeight;
    if (listHeight < 0)
        return; // lower than the toolbar: the list keeps its last place
    m_list->setGeometry(0, toolbarHeight, width(), listHeight);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutList();
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The hide after start waits for the first show: something that turns
    // the event loop before it (the tray icon's set-up may) must not make
    // it fire on a window that is not up yet.
    if (!m_hideArmed) {
        m_hideArmed = true;
        m_tmrHide.start();
    }
    // The key preview sits on the native window, which sees every key once
    // and before the focused control.
    if (windowHandle() != m_keyWindow) {
        if (m_keyWindow)
            m_keyWindow->removeEventFilter(m_keys);
        m_keyWindow = windowHandle();
        if (m_keyWindow)
            m_keyWindow->installEventFilter(m_keys);
    }
}

void frmMain::OpenWindow() {
    // Asked for right after start (a script's "show"): the hide into the
    // tray that start-up still has pending must not follow.
    if (m_tmrHide.isActive()) {
        m_tmrHide.stop();
        LayoutList();
    }
    show();
    desktop::bringToFront(this);
}

void frmMain::HideWindow() {
    if (m_tray->isShown())
        hide();
    else
        showMinimized();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!m_exitRequested && !m_sessionEnding && !m_unloaded && m_tray->isShown()) {
        // The window's own close command: back into the tray.
        event->ignore();
        hide();
        m_exitRequested = false;
        return;
    }
    // The exit command, the session ending, or a close with no tray to hide
    // in: the window unloads and the program ends.
    event->accept();
    Unload();
    m_exitRequested = false;
}

void frmMain::Exit() {
    m_exitRequested = true;
    desktop::requestClose(this);
    // A window that never had a native window gets no close event.
    if (!m_unloaded)
        Unload();
    m_exitRequested = false;
}

void frmMain::EndSession() {
    m_sessionEnding = true;
    desktop::requestClose(this);
    if (!m_unloaded)
        Unload();
}

void frmMain::Unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_tmrHide.stop();
    m_tmrRefresh.stop();
    SavePlacement();
    m_tray->RemoveIcon();
    hide();
    Q_EMIT Unloaded();
}

void frmMain::RestorePlacement() {
    desktop::PlacementStore* store = m_setup.services.placement;
    store->restoreWindowPlacement(this, WindowPlacementSection());
    store->restoreListColumns(m_list->header(), m_list->objectName());
}

void frmMain::SavePlacement() {
    desktop::PlacementStore* store = m_setup.services.placement;
    store->saveWindowPlacement(this, WindowPlacementSection());
    store->saveListColumns(m_list->header(), m_list->objectName());
}

void frmMain::RefreshAutostartCheck() {
    m_tray->mnuContext(13)->setChecked(m_setup.services.autostart->isAutostartEnabled());
}

void frmMain::ToggleAutostart() {
    QAction* item = m_tray->mnuContext(13);
    item->setChecked(!item->isChecked());
    if (item->isChecked())
        m_setup.services.autostart->enableAutostart(m_setup.app.Guid);
    else
        m_setup.services.autostart->disableAutostart(m_setup.app.Guid);
}

void frmMain::OpenHelpContents() {
    m_setup.services.readMe->openReadMe();
}

void frmMain::ShowAboutBox(const QString& description) {
    m_setup.services.about->showAbout(this, description);
}

void frmMain::OnContextMenuClick(int index) {
    switch (index) {
    case 0:
        OpenWindow();
        break;
    case 13:
        ToggleAutostart();
        break;
    case 22:
        Exit();
        break;
    default:
        break;
    }
}

void frmMain::OnHelpMenuClick(int index) {
    switch (index) {
    case 0:
        OpenHelpContents();
        break;
    case 2:
        ShowAboutBox(
            desktop::resourceText(QStringLiteral("DESCRIPTION"), QStringLiteral("TEXT_DATABLOCK")));
        break;
    default:
        break;
    }
}

void frmMain::OnKeyAction(KeyAction action) {
    switch (action) {
    case KeyAction::AboutBox:
        ShowAboutBox(QString());
        break;
    case KeyAction::HelpContents:
        OpenHelpContents();
        break;
    case KeyAction::AddItem:
        m_commands->ExecuteCommand(keys::AddItem());
        break;
    case KeyAction::EditItem:
        m_commands->ExecuteCommand(keys::EditItem());
        break;
    case KeyAction::CopyValue:
        m_commands->ExecuteCommand(keys::CopyValue());
        break;
    case KeyAction::DelItem:
        m_commands->ExecuteCommand(keys::DelItem());
        break;
    case KeyAction::HideWindow:
        HideWindow();
        break;
    case KeyAction::None:
        break;
    }
}

void frmMain::RefreshTick() {
    m_store->reloadIfChanged();
}

bool frmMain::SaveItems() {
    m_tmrRefresh.stop();
    const bool saved = saveWithRetryPrompt(*m_store, *m_setup.services.errorReporter);
    if (!m_unloaded)
        m_tmrRefresh.start();
    return saved;
}

bool frmMain::IsRed() const {
    return m_store->loadFailed();
}

void frmMain::ApplyLoadState(bool failed) {
    if (!failed) {
        setPalette(m_normalWindowPalette);
        m_list->setPalette(m_normalListPalette);
        return;
    }
    QPalette window = m_normalWindowPalette;
    window.setColor(QPalette::Window, Qt::red);
    setPalette(window);
    // The list's empty area is most of what the user sees of the window.
    QPalette list = m_normalListPalette;
    list.setColor(QPalette::Base, Qt::red);
    list.setColor(QPalette::Window, Qt::red);
    m_list->setPalette(list);
}

} // namespace tally
