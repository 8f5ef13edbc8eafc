/*
 * Manages one desktop entry file in an autostart folder; the entry starts the program with the
 * autostart option. The entry is written atomically through QSaveFile and tagged with a GUID key.
 * ownerOf compares that key with the caller's GUID, so enable and disable replace or remove only
 * an entry carrying the same GUID. isAutostartEnabled reads whatever entry is there, whoever wrote
 * it. The folder and the program are fixed at construction.
 */
#include "desktop/XdgAutostart.h"

#include "AppInfo.h"
#include "desktop/DesktopEntry.h"
#include "desktop/DesktopTexts.h"
#include "support/AppObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tally::desktop {

namespace {
// Read and write for the owner, read-only for group and others.
constexpr QFileDevice::Permissions EntryPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
    QFileDevice::ReadOther;

bool programExists(const QString& tryExec) {
    if (QDir::isAbsolutePath(tryExec)) {
        const QFileInfo info(tryExec);
        return info.isFile() && info.isExecutable();
    }
    // A bare name is looked up on PATH.
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

QByteArray readEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 1 MiB; a file that cannot be opened gives an empty array.
    return file.read(1024 * 1024);
}
} // namespace

QString XdgAutostart::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/autostart");
}

QString XdgAutostart::defaultProgram() {
    const QString running = QCoreApplication::applicationFilePath();
    const QString installed = QDir(QString::fromUtf8(appinfo::InstallBinDir))
                                  .filePath(QString::fromUtf8(appinfo::Executable));
    // Empty when the installed path does not exist, so a binary that was not installed never
    // matches.
    const QString installedTarget = QFileInfo(installed).canonicalFilePath();
    // The installed path survives reinstalls that move the real file behind
    // a link; a build tree's binary is only known by its own path.
    if (!installedTarget.isEmpty() && installedTarget == QFileInfo(running).canonicalFilePath())
        return installed;
    return running;
}

XdgAutostart::XdgAutostart() : XdgAutostart(defaultFolder(), defaultProgram()) {}

XdgAutostart::XdgAutostart(QString folder, QString program)
    : m_folder(std::move(folder)), m_program(std::move(program)) {}

QString XdgAutostart::entryPath() const {
    return QDir(m_folder).filePath(QString::fromLatin1(EntryFileName));
}

QByteArray XdgAutostart::entryText(const QString& guid, const QString& program) {
    using namespace entry;
    QString text;
    // Each key becomes one "key=value" line; Exec quotes the program as one argument before the
    // whole command is escaped.
    const auto line = [&text](const char* key, const QString& value) {
        text += QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
    };
    text += QLatin1String("[Desktop Entry]\n");
    line("Type", QStringLiteral("Application"));
    line("Version", QStringLiteral("1.0"));
    line("Name", escapeValue(QString::fromUtf8(appinfo::ProjectName)));
    line("Comment", QString::fromUtf8(texts::AutostartComment));
    line("Exec", escapeValue(quoteExecArgument(program) + QLatin1Char(' ') +
                             QLatin1String(AutostartOption)));
    line("TryExec", escapeValue(program));
    line("Terminal", QStringLiteral("false"));
    line("X-GNOME-Autostart-enabled", QStringLiteral("true"));
    line("X-GNOME-Autostart-Phase", QStringLiteral("Applications"));
    line("X-KDE-autostart-after", QStringLiteral("panel"));
    line(GuidKey, escapeValue(guid));
    return text.toUtf8();
}

XdgAutostart::Owner XdgAutostart::ownerOf(const QString& guid) const {
    const QString path = entryPath();
    // exists follows links, so the isSymLink check stops a dangling link from counting as no
    // entry; it then reads as empty and ends up Foreign.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return Owner::None;
    const auto keys = entry::readMainGroup(readEntry(path));
    const QString ours = keys.value(QString::fromLatin1(GuidKey));
    // An empty GUID never matches, so any file there counts as Foreign for it.
    return !guid.isEmpty() && ours == guid ? Owner::Ours : Owner::Foreign;
}

bool XdgAutostart::isAutostartEnabled() {
    const QString path = entryPath();
    // isFile follows links; a directory or a dangling link means off.
    if (!QFileInfo(path).isFile())
        return false;
    const auto keys = entry::readMainGroup(readEntry(path));
    if (keys.isEmpty())
        return false;
    if (entry::isTrue(keys.value(QStringLiteral("Hidden"))))
        return false;
    // Compared literally with "false", unlike Hidden, which goes through isTrue.
    if (keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    const QString tryExec = keys.value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && !programExists(tryExec))
        return false;
    return true;
}

bool XdgAutostart::enableAutostart(const QString& guid) {
    // Checked before touching the disk; a missing entry or our own entry is written over.
    if (guid.isEmpty() || m_program.isEmpty() || ownerOf(guid) == Owner::Foreign)
        return false;
    if (!QDir().mkpath(m_folder))
        return false;
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = entryText(guid, m_program);
    // After cancelWriting, commit discards the temporary file and returns false, leaving any
    // existing entry as it was.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    file.setPermissions(EntryPermissions);
    return file.commit();
}

bool XdgAutostart::disableAutostart(const QString& guid) {
    switch (ownerOf(guid)) {
    case Owner::None:
        // Nothing to remove counts as success.
        return true;
    case Owner::Foreign:
        return false;
    case Owner::Ours:
        break;
    }
    return QFile::remove(entryPath());
}

} // namespace tally::desktop
