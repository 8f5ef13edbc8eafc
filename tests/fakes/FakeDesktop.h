#pragma once

// Test doubles for every desktop service. Each records what it was asked
// and answers from a script the test sets up.

#include "fakes/FakeErrorReporter.h"
#include "desktop/DesktopServices.h"

#include <QHeaderView>
#include <QMenu>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>

namespace tally::fakes {

struct FakeClipboard : desktop::ClipboardService {
    QString text;
    int clears = 0;
    int sets = 0;
    // Errors to return, in order, from the next setClipboardText calls.
    std::deque<Error> setFailures;

    Status clearClipboard() override {
        ++clears;
        text.clear();
        return {};
    }
    Status setClipboardText(const QString& t) override {
        ++sets;
        if (!setFailures.empty()) {
            Error e = setFailures.front();
            setFailures.pop_front();
            return e;
        }
        text = t;
        return {};
    }
};

struct FakeMessageBox : desktop::MessageBoxService {
    struct Call {
        QString text;
        desktop::MessageIcon icon;
        QMessageBox::StandardButtons buttons;
    };
    QList<Call> calls;
    std::deque<QMessageBox::StandardButton> answers; // default: OK
    std::function<void()> whileOpen;

    QMessageBox::StandardButton showMessage(QWidget*, const QString& text,
                                            desktop::MessageIcon icon,
                                            QMessageBox::StandardButtons buttons) override {
        calls.push_back({text, icon, buttons});
        if (whileOpen)
            whileOpen();
        if (!answers.empty()) {
            const QMessageBox::StandardButton a = answers.front();
            answers.pop_front();
            return a;
        }
        return QMessageBox::Ok;
    }
};

struct FakeBeep : desktop::BeepService {
    int beeps = 0;
    void beep() override { ++beeps; }
};

struct FakeReadMe : desktop::ReadMeService {
    int opens = 0;
    bool openReadMe() override {
        ++opens;
        return true;
    }
};

struct FakeAboutBox : desktop::AboutBox {
    QStringList descriptions;
    void showAbout(QWidget*, const QString& description) override { descriptions << description; }
};

struct FakeAutostart : desktop::AutostartRegistry {
    bool enabled = false;
    // A change that fails leaves the entry as it was (a foreign entry, a
    // read-only folder).
    bool changesFail = false;
    QStringList calls;
    bool isAutostartEnabled() override {
        calls << QStringLiteral("isAutostartEnabled");
        return enabled;
    }
    bool enableAutostart(const QString& guid) override {
        calls << QStringLiteral("enableAutostart ") + guid;
        if (changesFail)
            return false;
        enabled = true;
        return true;
    }
    bool disableAutostart(const QString& guid) override {
        calls << QStringLiteral("disableAutostart ") + guid;
        if (changesFail)
            return false;
        enabled = false;
        return true;
    }
};

// Keeps placements in memory, as a store that survives the window would.
struct FakePlacement : desktop::PlacementStore {
    QStringList calls;
    bool hasGeometry = false;
    QRect geometry;
    QList<int> widths;

    void saveWindowPlacement(QWidget* w, const QString& section) override {
        calls << QStringLiteral("saveWindowPlacement ") + section;
        hasGeometry = true;
        geometry = w->geometry();
    }
    void restoreWindowPlacement(QWidget* w, const QString& section) override {
        calls << QStringLiteral("restoreWindowPlacement ") + section;
        if (hasGeometry)
            w->setGeometry(geometry);
    }
    void saveListColumns(QHeaderView* h, const QString& name) override {
        calls << QStringLiteral("saveListColumns ") + name;
        widths.clear();
        for (int i = 0; i < h->count(); ++i)
            widths << h->sectionSize(i);
    }
    void restoreListColumns(QHeaderView* h, const QString& name) override {
        calls << QStringLiteral("restoreListColumns ") + name;
        for (int i = 0; i < widths.size() && i < h->count(); ++i)
            h->resizeSection(i, widths.at(i));
    }
};

struct FakeKeyboard : desktop::KeyboardState {
    bool ctrl = false;
    Qt::KeyboardModifiers heldModifiers() override {
        return ctrl ? Qt::ControlModifier : Qt::NoModifier;
    }
};

struct FakeTray : desktop::TrayIcon {
    bool visible = false;
    // Native icons made so far: each registers with the host there then.
    int made = 0;
    QString tip;
    QIcon icon;
    QMenu* menu = nullptr;

    void setToolTip(const QString& t) override { tip = t; }
    void setIcon(const QIcon& i) override { icon = i; }
    void setVisible(bool v) override {
        if (v && !visible)
            ++made;
        visible = v;
    }
    bool isShown() const override { return visible; }
    void setContextMenu(QMenu* m) override { menu = m; }
    void activate() { Q_EMIT activated(); }
};

// A tray host the test brings up and takes away.
struct FakeTrayHost : desktop::TrayHostWatcher {
    bool present = false;

    bool isHostPresent() const override { return present; }
    void setPresent(bool p) {
        present = p;
        if (p)
            Q_EMIT hostAppeared();
        else
            Q_EMIT hostVanished();
    }
};

// All of them together, wired into a DesktopServices view.
struct FakeDesktop {
    FakeClipboard clipboard;
    FakeErrorReporter errorReporter;
    FakeMessageBox messageBox;
    FakeBeep beep;
    FakeReadMe readMe;
    FakeAboutBox about;
    FakeAutostart autostart;
    FakePlacement placement;
    FakeKeyboard keyboard;
    FakeTray tray;
    FakeTrayHost trayHost;

    desktop::DesktopServices services() {
        desktop::DesktopServices s;
        s.clipboard = &clipboard;
        s.errorReporter = &errorReporter;
        s.messageBox = &messageBox;
        s.beep = &beep;
        s.readMe = &readMe;
        s.about = &about;
        s.autostart = &autostart;
        s.placement = &placement;
        s.keyboard = &keyboard;
        s.tray = &tray;
        s.trayHost = &trayHost;
        return s;
    }
};

} // namespace tally::fakes
