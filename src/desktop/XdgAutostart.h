#pragma once

#include "desktop/DesktopServices.h"

namespace tally::desktop {

// Start with the desktop session through an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/tallyroll.desktop. The entry carries the
// application GUID, so only an entry written by the program is ever
// replaced or removed; a file of that name that is not ours is left alone.
class XdgAutostart : public AutostartRegistry {
public:
    static constexpr char EntryFileName[] = "tallyroll.desktop";
    static constexpr char GuidKey[] = "X-Tallyroll-Guid";

    // $XDG_CONFIG_HOME/autostart.
    static QString defaultFolder();
    // The installed program when this process is it, else the running binary.
    static QString defaultProgram();

    XdgAutostart();
    XdgAutostart(QString folder, QString program);

    QString entryPath() const;
    const QString& program() const { return m_program; }

    // Read as desktops read the entry: no file, Hidden=true,
    // X-GNOME-Autostart-enabled=false or a TryExec program that is gone
    // all mean off.
    bool isAutostartEnabled() override;
    // Writes (or replaces) our entry; false when a foreign entry is in the
    // way or the write fails.
    bool enableAutostart(const QString& guid) override;
    // Removes our entry; false when the entry there is not ours or cannot be
    // removed.
    bool disableAutostart(const QString& guid) override;

    // The entry's text for the given GUID and program.
    static QByteArray entryText(const QString& guid, const QString& program);

private:
    enum class Owner { None, Ours, Foreign };
    Owner ownerOf(const QString& guid) const;

    QString m_folder;
    QString m_program;
};

} // namespace tally::desktop
