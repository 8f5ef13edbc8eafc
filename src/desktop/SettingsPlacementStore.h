#pragma once

#include "desktop/DesktopServices.h"

#include <QRect>

namespace tally::desktop {

// Window placement and column widths in the user's config folder, an INI
// file ($XDG_CONFIG_HOME/Duskfield/Tallyroll.conf). Only the window's normal
// geometry is kept, so a window closed while maximised comes back at its
// normal size; a restored window is kept on a screen that is there now.
class SettingsPlacementStore : public PlacementStore {
public:
    static QString defaultFile();

    SettingsPlacementStore();
    explicit SettingsPlacementStore(QString file);

    const QString& file() const { return m_file; }

    void saveWindowPlacement(QWidget* window, const QString& section) override;
    void restoreWindowPlacement(QWidget* window, const QString& section) override;
    void saveListColumns(QHeaderView* header, const QString& controlName) override;
    void restoreListColumns(QHeaderView* header, const QString& controlName) override;

    // The rectangle moved (and shrunk if need be) to lie inside the
    // available area of the screen it mostly stands on, or of the primary
    // screen when it stands on none. Its edges must lie well inside int
    // (restoreWindowPlacement clamps what it reads to make sure).
    static QRect keepOnScreen(const QRect& rect);

private:
    QString m_file;
};

} // namespace tally::desktop
