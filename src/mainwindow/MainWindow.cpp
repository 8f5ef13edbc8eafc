#include "mainwindow/MainWindow.h"

#include "mainwindow/ItemActions.h"
#include "mainwindow/ListContextMenu.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/NumberList.h"
#include "mainwindow/SaveRetryPrompt.h"
#include "desktop/AppIcon.h"
#include "desktop/ResourceText.h"
#include "desktop/Twips.h"
#include "desktop/WindowUtils.h"
#include "support/PathUtils.h"
#include "commands/CommandFailures.h"
#include "pgstore/PgCounterStore.h"
#include "pgstore/StoreUrl.h"
#include "store/DataFile.h"
#include "store/FileCounterStore.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDir>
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

MainWindow::MainWindow(Setup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(m_setup.title);
    setGeometry(desktop::twipsToPixels(LeftTwips), desktop::twipsToPixels(TopTwips),
                desktop::twipsToPixels(ClientWidthTwips),
                desktop::twipsToPixels(ClientHeightTwips));

    m_itemActions = new ItemActions(this);
    m_list = new NumberList(this);
    // The list is where every command's key works: it takes the focus
    // whenever the window becomes active.
    m_list->setFocus();
    m_listMenu = new ListContextMenu(*m_itemActions, this);
    m_tray = std::move(m_setup.tray);

    if (!m_setup.runEditor) {
        ItemEditorServices editor;
        editor.errorReporter = m_setup.services.errorReporter;
        editor.messageBox = m_setup.services.messageBox;
        editor.readMe = m_setup.services.readMe;
        editor.historyDirectory = m_setup.dataDirectory;
        editor.locale = m_setup.locale;
        m_setup.runEditor = makeItemEditorRunner(std::move(editor));
    }
    MainCommands::Surface surface;
    surface.owner = this;
    surface.list = m_list;
    surface.items = &m_items;
    surface.listMenu = m_listMenu;
    surface.itemActions = m_itemActions;
    surface.services = m_setup.services;
    surface.locale = m_setup.locale;
    surface.runEditor = m_setup.runEditor;
    surface.applyChange = [this](const ItemOperation& operation, ChangeOrigin origin) {
        return applyChange(operation, origin);
    };
    surface.runner = &m_runner;
    m_commands = std::make_unique<MainCommands>(std::move(surface));

    const auto execute = [this](ItemCommand command) { m_commands->execute(command); };
    m_keys = new KeyPreview(
        [this](ItemCommand command, Qt::KeyboardModifiers held) {
            m_commands->execute(command, held);
        },
        [this](WindowAction action) { onWindowAction(action); }, this);

    connect(m_itemActions, &ItemActions::triggered, this, execute);
    connect(m_list, &NumberList::cellDoubleClicked, this,
            [this] { m_commands->listDoubleClick(); });
    connect(m_list, &NumberList::contextMenuRequested, this,
            [this](QPoint pos) { m_commands->showListMenu(pos); });
    connect(m_tray.get(), &WindowTray::activated, this, &MainWindow::openWindow);
    connect(m_tray.get(), &WindowTray::contextEntryClicked, this, &MainWindow::onTrayMenuEntry);
    connect(m_tray.get(), &WindowTray::helpEntryClicked, this, &MainWindow::onHelpMenuEntry);
    connect(m_tray.get(), &WindowTray::trayAppeared, this, &MainWindow::onTrayAppeared);
    connect(m_tray.get(), &WindowTray::trayVanished, this, &MainWindow::onTrayVanished);

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(1);
    connect(&m_hideTimer, &QTimer::timeout, this, &MainWindow::hideTick);
    m_refreshTimer.setInterval(RefreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &MainWindow::refreshTick);

    m_normalWindowPalette = palette();
    m_normalListPalette = m_list->palette();

    load();

    m_refreshTimer.start();
}

MainWindow::~MainWindow() {
    m_hideTimer.stop();
    m_refreshTimer.stop();
}

void MainWindow::load() {
    desktop::centerOnScreen(this);
    desktop::setAppWindowIcon(this, QStringLiteral("A_MAIN"));
    m_dataFilePath = joinedPath(m_setup.dataDirectory, QString::fromUtf8(DataFileName));
    if (isFileStoreUrl(m_setup.storeUrl)) {
        auto file = std::make_unique<FileCounterStore>(m_items, m_dataFilePath, m_setup.locale);
        m_dataStore = &file->dataStore();
        m_dataStore->setLoadGate(m_setup.loadGate);
        m_store = std::move(file);
    } else {
        m_store = std::make_unique<PgCounterStore>(m_items, m_setup.storeUrl, m_setup.locale);
    }
    connect(m_store.get(), &CounterStore::loadFailedChanged, this, &MainWindow::applyLoadState);
    // The rows a background load brings arrive on a later turn of the event
    // loop, which a command's dialog may be turning: like a tick, they must
    // not replace the rows between the user's choice and the change made of
    // it. Dropped, they are read again at the next tick.
    m_store->setRefreshAdmission([this] { return !m_commands->inProgress() && !m_runner.busy(); });
    setupTrayIcon();
    m_list->setupColumns(&m_items);
    restorePlacement();
    refreshAutostartCheck();
    refreshTick();
}

MainToolbar* MainWindow::toolbar() {
    makeToolbar();
    return m_toolbar;
}

void MainWindow::makeToolbar() {
    if (m_toolbar)
        return;
    m_toolbar = new MainToolbar(this);
    m_toolbar->setupButtons(*m_itemActions);
    // Before the list, where it was always made: the order screen readers
    // walk the window's parts in.
    m_toolbar->stackUnder(m_list);
    layoutList();
}

void MainWindow::setupTrayIcon() {
    m_tray->setupTrayIcon(m_setup.title, desktop::appIcon(QStringLiteral("A_MAIN")));
    m_exitRequested = false;
}

void MainWindow::hideTick() {
    m_hideTimer.stop();
    layoutList();
    // Without a tray to come back from, the window stays where the user can
    // reach it.
    if (m_tray->isShown())
        hide();
}

void MainWindow::onTrayAppeared() {
    // A window pushed out of the way for want of a tray now goes into it.
    if (isVisible() && isMinimized())
        hide();
}

void MainWindow::onTrayVanished() {
    // The way back into a hidden window went with the tray: the window
    // comes back where the user can reach it, out of the way.
    if (!m_unloaded && !isVisible())
        showMinimized();
}

void MainWindow::layoutList() {
    const int toolbarHeight = m_toolbar ? m_toolbar->height() : MainToolbar::designedHeight();
    if (m_toolbar)
        m_toolbar->setGeometry(0, 0, width(), toolbarHeight);
    const int listHeight = height() - toolbarHeight;
    if (listHeight < 0)
        return; // lower than the toolbar: the list keeps its last place
    m_list->setGeometry(0, toolbarHeight, width(), listHeight);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutList();
    if (isVisible())
        m_shownGeometry = normalGeometry();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (isVisible())
        m_shownGeometry = normalGeometry();
}

void MainWindow::setVisible(bool visible) {
    if (visible && !isVisible()) {
        if (m_setup.beforeShow)
            m_setup.beforeShow();
        // Made while the window is hidden, it comes up with it.
        makeToolbar();
    }
    // The window's own area, placed exactly (the frame is the window
    // manager's to add around it).
    if (visible && !isVisible() && m_shownGeometry.isValid() &&
        normalGeometry() != m_shownGeometry)
        setGeometry(m_shownGeometry);
    QWidget::setVisible(visible);
    if (visible)
        m_shownGeometry = normalGeometry();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The hide after start waits for the first show: something that turns
    // the event loop before it (the tray icon's set-up may) must not make
    // it fire on a window that is not up yet.
    if (!m_hideArmed) {
        m_hideArmed = true;
        m_hideTimer.start();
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

void MainWindow::openWindow() {
    // Asked for right after start (a script's "show"): the hide into the
    // tray that start-up still has pending must not follow.
    if (m_hideTimer.isActive()) {
        m_hideTimer.stop();
        layoutList();
    }
    show();
    desktop::bringToFront(this);
    m_list->setFocus();
}

void MainWindow::showAtStart() {
    if (!m_tray->isShown()) {
        show();
        return;
    }
    // The first show will be the user's: no hide after it. The native
    // window exists, unmapped, so the desktop knows the program's window
    // from the start, as it did after the brief show.
    m_hideArmed = true;
    create();
    hide();
}

void MainWindow::hideWindow() {
    if (m_tray->isShown())
        hide();
    else
        showMinimized();
}

void MainWindow::closeEvent(QCloseEvent* event) {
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
    unload();
    m_exitRequested = false;
}

void MainWindow::exit() {
    m_exitRequested = true;
    desktop::requestClose(this);
    // A window that never had a native window gets no close event.
    if (!m_unloaded)
        unload();
    m_exitRequested = false;
}

void MainWindow::endSession() {
    m_sessionEnding = true;
    desktop::requestClose(this);
    if (!m_unloaded)
        unload();
}

void MainWindow::unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_hideTimer.stop();
    m_refreshTimer.stop();
    savePlacement();
    m_tray->removeIcon();
    hide();
    Q_EMIT unloaded();
}

void MainWindow::restorePlacement() {
    desktop::PlacementStore* store = m_setup.services.placement;
    store->restoreWindowPlacement(this, WindowPlacementSection());
    store->restoreListColumns(m_list->header(), m_list->objectName());
}

void MainWindow::savePlacement() {
    if (!isVisible() && m_shownGeometry.isValid() && geometry() != m_shownGeometry)
        setGeometry(m_shownGeometry);
    desktop::PlacementStore* store = m_setup.services.placement;
    store->saveWindowPlacement(this, WindowPlacementSection());
    m_list->applyNarrowestWidth();
    store->saveListColumns(m_list->header(), m_list->objectName());
}

void MainWindow::refreshAutostartCheck() {
    m_tray->setStartWithSessionChecked(m_setup.services.autostart->isAutostartEnabled());
}

void MainWindow::toggleAutostart() {
    // Its message box is a dialog: no script's change runs inside it.
    const ChangeRunner::Turn turn(m_runner);
    desktop::AutostartRegistry* autostart = m_setup.services.autostart;
    const bool wanted = !m_tray->isStartWithSessionChecked();
    const bool done = wanted ? autostart->enableAutostart(m_setup.appGuid)
                             : autostart->disableAutostart(m_setup.appGuid);
    // The mark shows what the desktop will do at the next log-in: read back,
    // not assumed from the click.
    refreshAutostartCheck();
    if (!done) {
        m_setup.services.messageBox->showMessage(
            isVisible() ? this : nullptr,
            QString::fromUtf8(wanted ? texts::AutostartOnFailed : texts::AutostartOffFailed),
            desktop::MessageIcon::Stop);
    }
}

void MainWindow::openHelpContents() {
    m_setup.services.readMe->openReadMe();
}

void MainWindow::showAboutBox(const QString& description) {
    const ChangeRunner::Turn turn(m_runner);
    m_setup.services.about->showAbout(this, description);
}

void MainWindow::onTrayMenuEntry(TrayMenuEntry entry) {
    switch (entry) {
    case TrayMenuEntry::Open:
        openWindow();
        break;
    case TrayMenuEntry::StartWithSession:
        toggleAutostart();
        break;
    case TrayMenuEntry::Exit:
        exit();
        break;
    case TrayMenuEntry::SeparatorAfterOpen:
    case TrayMenuEntry::SeparatorBeforeHelp:
    case TrayMenuEntry::Help:
        break; // separators and the submenu's own entry start nothing
    }
}

void MainWindow::onHelpMenuEntry(HelpMenuEntry entry) {
    switch (entry) {
    case HelpMenuEntry::Contents:
        openHelpContents();
        break;
    case HelpMenuEntry::About:
        showAboutBox(
            desktop::resourceText(QStringLiteral("DESCRIPTION"), QStringLiteral("TEXT_DATABLOCK")));
        break;
    case HelpMenuEntry::Separator:
        break;
    }
}

void MainWindow::onWindowAction(WindowAction action) {
    switch (action) {
    case WindowAction::AboutBox:
        showAboutBox(QString());
        break;
    case WindowAction::HelpContents:
        openHelpContents();
        break;
    case WindowAction::HideWindow:
        hideWindow();
        break;
    }
}

void MainWindow::refreshTick() {
    // A command's dialogs turn the event loop: a reload there would replace
    // the rows between the user's choice and the change made of it. The
    // change itself starts from the file as it is then (applyChange).
    if (m_commands->inProgress() || m_runner.busy())
        return;
    // Read on a worker: a large file or a server that does not answer never
    // stalls the window or the session bus's calls. The first tick, at
    // start, loads the rows the same way, so the tray icon is up at once and
    // a window opened before they arrive shows them as they do.
    m_store->refresh();
}

Status MainWindow::catchUp() {
    // A command waiting on a dialog finds its row again by its id.
    return m_store->catchUp();
}

// The one place the window hands a change to the store. The timer keeps
// running throughout: restarting it on each save would keep a window that
// saves more than once a second from ever polling, and a tick during our own
// save finds the version that save recorded.
AppliedChange MainWindow::applyChange(const ItemOperation& operation, ChangeOrigin origin) {
    const QString keptBefore = m_dataStore ? m_dataStore->skippedRowsCopyPath() : QString();
    // One id for the user's action, whatever number of Retries it takes: a
    // server applies it once, even when the answer to a commit was lost.
    const QUuid changeId = QUuid::createUuid();
    const QString failedMessage = m_store->kind() == CounterStore::Kind::File
                                      ? saveFailedMessage(m_dataFilePath)
                                      : serverChangeFailedMessage(m_store->place());
    AppliedChange applied;
    // Each attempt, the first and every Retry, is a transaction of its own
    // on the rows as the store holds them then: a failed one left nothing.
    while (!(applied.saved = m_store->apply(operation, changeId))) {
        if (!askToRetry(applied.saved.error(), failedMessage, *m_setup.services.errorReporter)) {
            if (origin == ChangeOrigin::User)
                applied.shownUnsaved = m_store->showUnsaved(operation);
            return applied;
        }
    }
    tellSkippedRowsKept(keptBefore);
    return applied;
}

CommandOutcome MainWindow::storeFailure(const Error& error) const {
    if (m_store->kind() == CounterStore::Kind::File)
        return dataFileFailure(m_dataFilePath, error);
    // The server's faults name the server themselves.
    return CommandOutcome::failed(CommandFailure::FileFailed, error.description);
}

void MainWindow::tellSkippedRowsKept(const QString& keptBefore) {
    if (!m_dataStore)
        return;
    const QString& kept = m_dataStore->skippedRowsCopyPath();
    if (kept.isEmpty() || kept == keptBefore)
        return;
    m_setup.services.messageBox->showMessage(
        isVisible() ? this : nullptr,
        QString::fromUtf8(texts::SkippedRowsDropped) + QStringLiteral("\n\n") + kept,
        desktop::MessageIcon::Information, QMessageBox::Ok);
}

bool MainWindow::saveItems() {
    // A server holds every change committed: nothing waits to be written.
    return !m_dataStore || saveWithRetryPrompt(*m_dataStore, *m_setup.services.errorReporter);
}

bool MainWindow::isRed() const {
    return m_store->loadFailed();
}

void MainWindow::applyLoadState(bool failed) {
    // Red is not seen by everyone: the list says it too, and screen readers
    // are told the moment it changes. Red tells nobody why: the list's
    // tooltip names the file and the reason; on a server, the description
    // names the server and the cause too, as they change.
    const bool onServer = m_store->kind() == CounterStore::Kind::Server;
    const QString& reason = m_store->loadError().description;
    QString description;
    if (failed)
        description = onServer ? texts::serverLoadFailedDescription(reason)
                               : QString::fromUtf8(texts::LoadFailedDescription);
    if (m_list->accessibleDescription() != description) {
        m_list->setAccessibleDescription(description);
        QAccessibleEvent changed(m_list, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    if (!failed)
        m_list->setToolTip(QString());
    else if (onServer)
        m_list->setToolTip(texts::serverLoadFailedTooltip(m_store->place(), reason));
    else
        m_list->setToolTip(
            texts::loadFailedTooltip(QDir::toNativeSeparators(m_dataFilePath), reason));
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
