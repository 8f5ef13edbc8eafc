#pragma once

#include <QString>

namespace tally {

// The option the log-in's autostart entry passes to the tray start, so that
// a copy already running stays silent then; a start from the application
// menu, without it, brings the running copy's window up.
inline constexpr char AutostartOption[] = "--autostart";

// The application object: the running program as the outside services see
// it. Filled from the program's project data, never from texts of its own.
struct AppObject {
    QString title;       // "Plexo - Tallyroll"
    QString titlePrefix; // "Plexo - "
    QString version;     // 2.0.0.11
    QString versionText; // "2.00.0011"
    QString description;
    QString organization;
    QString guid;
};

// The identity recorded by the build.
AppObject builtAppObject();

// Hands the identity to the Qt application object (name, version,
// organisation) and returns it.
AppObject publishAppObject();

// The title with every occurrence of the prefix removed, case-sensitively;
// a title without the prefix is returned whole.
QString shortName(const QString& title, const QString& prefix);

} // namespace tally
