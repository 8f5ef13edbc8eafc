#pragma once

// A tray residence on the fake tray icon, for tests of the window that do
// not look at the tray menu (the shell's tests use the real one).

#include "fakes/FakeDesktop.h"
#include "mainwindow/WindowTray.h"

namespace tally::testing {

class FakeWindowTray : public WindowTray {
public:
    explicit FakeWindowTray(fakes::FakeTray* tray) : m_tray(tray) {
        connect(m_tray, &desktop::TrayIcon::activated, this, &WindowTray::activated);
    }

    void setupTrayIcon(const QString& tip, const QIcon& icon) override {
        m_tray->setToolTip(tip);
        m_tray->setIcon(icon);
        m_tray->setVisible(true);
    }
    void watchForLateTray(int, int) override {}
    bool isShown() const override { return m_tray->isShown(); }
    void removeIcon() override { m_tray->setVisible(false); }
    bool isStartWithSessionChecked() const override { return m_checked; }
    void setStartWithSessionChecked(bool checked) override { m_checked = checked; }

private:
    fakes::FakeTray* m_tray;
    bool m_checked = false;
};

} // namespace tally::testing
