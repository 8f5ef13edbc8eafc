#pragma once

// Test doubles for every desktop service. Each records what it was asked
// and answers from a script the test sets up.

#include "fakes/FakeErrorReporter.h"
#include "services/desktop/DesktopServices.h"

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
    // Errors to return, in order, from the next SetClipboardText calls.
    std::deque<Error> setFailures;

    Status ClearClipboard() override {
        ++clears;
        text.clear();
        return {};
    }
    Status SetClipboardText(const QString& t) override {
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
        int style;
    };
    QList<Call> calls;
    std::deque<int> answers; // default: OK (1)
    std::function<void()> whileOpen;

    int ShowMessage(QWidget*, const QString& text, int style) override {
        calls.push_back({text, style});
        if (whileOpen)
            whileOpen();
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return ResultOk;
    }
};

struct FakeBeep : desktop::BeepService {
    int beeps = 0;
    void Beep() override { ++beeps; }
};

struct FakeReadMe : desktop::ReadMeService {
    int opens = 0;
    bool OpenReadMeFile() override {
        ++opens;
        return true;
    }
};

struct FakeAboutBox : desktop::AboutBox {
    QStringList descriptions;
    void ShowAbout(QWidget*, const QString& description) override { descriptions << description; }
};

struct FakeAutostart : desktop::AutostartRegistry {
    bool enabled = false;
    QStringList calls;
    bool IsAutostartEnabled(const QString& guid) override {
        calls << QStringLiteral("IsAutostartEnabled ") + guid;
        return enabled;
    }
    bool EnableAutostart(const QString& guid, int flags) override {
        calls << QStringLiteral("EnableAutostart %1 %2").arg(guid).arg(flags);
        enabled = true;
        return true;
    }
    bool DisableAutostart(const QString& guid) override {
        calls << QStringLiteral("DisableAutostart ") + guid;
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

    void SaveFormPlacement(QWidget* w, const QString& section) override {
        calls << QStringLiteral("SaveFormPlacement ") + section;
        hasGeometry = true;
        geometry = w->geometry();
    }
    void RestoreFormPlacement(QWidget* w, const QString& section) override {
        calls << QStringLiteral("RestoreFormPlacement ") + section;
        if (hasGeometry)
            w->setGeometry(geometry);
    }
    void SaveListColumns(QHeaderView* h, const QString& name) override {
        calls << QStringLiteral("SaveListColumns ") + name;
        widths.clear();
        for (int i = 0; i < h->count(); ++i)
            widths << h->sectionSize(i);
    }
    void RestoreListColumns(QHeaderView* h, const QString& name) override {
        calls << QStringLiteral("RestoreListColumns ") + name;
        for (int i = 0; i < widths.size() && i < h->count(); ++i)
            h->resizeSection(i, widths.at(i));
    }
};

struct FakeKeyboard : desktop::KeyboardState {
    bool ctrl = false;
    bool IsKeyPressed(int vk) override { return vk == VkControl && ctrl; }
};

struct FakeTray : desktop::TrayIcon {
    bool available = false;
    bool visible = false;
    QString tip;
    QIcon icon;
    QMenu* menu = nullptr;

    bool IsSystemTrayAvailable() const override { return available; }
    void SetToolTip(const QString& t) override { tip = t; }
    void SetIcon(const QIcon& i) override { icon = i; }
    void SetVisible(bool v) override { visible = v; }
    bool IsShown() const override { return visible && available; }
    void SetContextMenu(QMenu* m) override { menu = m; }
    void activate() { Q_EMIT Activated(); }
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
        return s;
    }
};

} // namespace tally::fakes
