/*
 * Checks the autostart entry writer against a separate reader of the Desktop Entry format, so a
 * mistake in the writer cannot be hidden by reading with the writer's own rules. initTestCase
 * points XDG_CONFIG_HOME into a temporary folder and makes an executable script to stand as the
 * program, and cleanup deletes the autostart folder so every test starts with no entry. Tests then
 * enable or disable an entry, or plant one by hand, and read the file back. execLine,
 * unescapeString and splitExec decode the Exec key in that order: a single Exec line, then the
 * string escapes, then quoting and field codes.
 */
#include "AppInfo.h"
#include "desktop/DesktopEntry.h"
#include "desktop/XdgAutostart.h"
#include "helpers/FileBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sys/stat.h>

using tally::desktop::XdgAutostart;
using tally::testing::readBytes;
using tally::testing::writeBytes;

namespace {

// An independent reading of an entry by the Desktop Entry rules, so the
// program's own writer is checked against the format rather than itself.

// The string level: \s \n \t \r \\.
QString unescapeString(const QString& raw) {
    // Unknown escapes keep their backslash ("\q" stays "\q"), and a backslash at the very end is
    // kept as it is; "a\sb" becomes "a b".
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += raw.at(i);
            continue;
        }
        const QChar n = raw.at(++i);
        if (n == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            out += QLatin1Char('\\') + QString(n);
    }
    return out;
}

// The Exec level: arguments split at blanks, double-quoted arguments with backslash
// escapes, reserved characters only inside quotes, then field codes where %% is a
// literal percent sign. nullopt for anything a launcher would reject or
// expand.
std::optional<QStringList> splitExec(const QString& exec) {
    // Blanks are handled before this check, so what it stops is a reserved character outside
    // quotes.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QStringList args;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // A blank ends an argument only if one has begun, so runs of blanks give no empty
        // arguments.
        if (c == QLatin1Char(' ')) {
            if (inArgument)
                args << current;
            current.clear();
            inArgument = false;
            continue;
        }
        // Set before any quote, so "" still yields an empty argument.
        inArgument = true;
        if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt; // unterminated
                const QChar q = exec.at(i);
                if (q == QLatin1Char('"'))
                    break;
                if (q == QLatin1Char('\\')) {
                    if (i + 1 >= exec.size() || !QStringLiteral("\"`$\\").contains(exec.at(i + 1)))
                        return std::nullopt;
                    current += exec.at(++i);
                    continue;
                }
                if (q == QLatin1Char('`') || q == QLatin1Char('$'))
                    return std::nullopt; // must be escaped inside quotes
                current += q;
            }
            // After the closing quote the same argument goes on, so a"b"c gives abc.
            continue;
        }
        if (reserved.contains(c))
            return std::nullopt;
        current += c;
    }
    if (inArgument)
        args << current;

    // Field codes are read after splitting: %% becomes %, and any other % rejects, e.g. "100%%"
    // gives "100%" while "%f" gives nullopt.
    for (QString& arg : args) {
        QString expanded;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg.at(i) != QLatin1Char('%')) {
                expanded += arg.at(i);
                continue;
            }
            if (i + 1 < arg.size() && arg.at(i + 1) == QLatin1Char('%')) {
                expanded += QLatin1Char('%');
                ++i;
                continue;
            }
            return std::nullopt; // a field code the launcher would expand
        }
        arg = expanded;
    }
    return args;
}

// Returns the text after "Exec=" only when exactly one line starts with it; none or two give an
// empty string, which the tests report.
QString execLine(const QString& entryPath) {
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString exec;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Exec=")) {
            exec = QString::fromUtf8(line.mid(5));
            ++count;
        }
    }
    return count == 1 ? exec : QString();
}

// An owner-only executable shell script at the path, with its folders made first.
void makeProgram(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ExeOwner));
}

void writeFile(const QString& path, const QByteArray& text) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(writeBytes(path, text));
}

} // namespace

class TestAutostart : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // The Guid the tests write into entries and pass to enable and disable.
    const QString m_guid = QString::fromUtf8(tally::appinfo::Guid);

    QString folder() const { return m_tmp.filePath(QStringLiteral("config/autostart")); }
    QString program() const { return m_tmp.filePath(QStringLiteral("bin/tallyroll")); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        // Set before any XdgAutostart is default-built, so its folder falls inside the temporary
        // folder, as enableDisableRoundTrip checks.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_tmp.filePath(QStringLiteral("config"))));
        makeProgram(program());
    }
    void cleanup() { QDir(folder()).removeRecursively(); }

    void enableDisableRoundTrip() {
        XdgAutostart autostart;
        QCOMPARE(autostart.entryPath(), folder() + QStringLiteral("/tallyroll.desktop"));
        QCOMPARE(autostart.program(), QCoreApplication::applicationFilePath());

        QVERIFY(!autostart.isAutostartEnabled());
        QVERIFY(autostart.enableAutostart(m_guid));
        QVERIFY(autostart.isAutostartEnabled());

        const auto keys = tally::desktop::entry::readMainGroup(readBytes(autostart.entryPath()));
        QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(keys.value(QStringLiteral("X-GNOME-Autostart-Phase")),
                 QStringLiteral("Applications"));
        QCOMPARE(keys.value(QStringLiteral("X-KDE-autostart-after")), QStringLiteral("panel"));
        QCOMPARE(keys.value(QStringLiteral("X-Tallyroll-Guid")), m_guid);

        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(autostart.entryPath()).constData(), &st), 0);
        // 07777 drops the file-type bits, leaving the permission bits to compare.
        const mode_t mode = st.st_mode & 07777;
        QVERIFY2(mode == 0600 || mode == 0644, qPrintable(QString::number(mode, 8)));

        // Enabling twice keeps one entry that still reads as on.
        QVERIFY(autostart.enableAutostart(m_guid));
        // Hidden files count as well, so a stray hidden file would fail this.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        QVERIFY(autostart.disableAutostart(m_guid));
        QVERIFY(!QFileInfo::exists(autostart.entryPath()));
        QVERIFY(!autostart.isAutostartEnabled());
        // Disabling when there is no entry still reports success.
        QVERIFY(autostart.disableAutostart(m_guid));
    }

    void readAsDesktopsDo_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("plain") << QByteArray() << true;
        QTest::newRow("Hidden=true") << QByteArray("Hidden=true\n") << false;
        QTest::newRow("Hidden=false") << QByteArray("Hidden=false\n") << true;
        QTest::newRow("blanks around =") << QByteArray("Hidden = true\n") << false;
        QTest::newRow("gnome disabled") << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
        QTest::newRow("later key wins") << QByteArray("Hidden=true\nHidden=false\n") << true;
        QTest::newRow("key of another group")
            << QByteArray("[Desktop Action x]\nHidden=true\n") << true;
    }
    void readAsDesktopsDo() {
        QFETCH(QByteArray, extra);
        QFETCH(bool, enabled);
        XdgAutostart autostart(folder(), program());
        QVERIFY(autostart.enableAutostart(m_guid));
        // The extra lines go after the written entry, so a later key can override an earlier one.
        writeFile(autostart.entryPath(), readBytes(autostart.entryPath()) + extra);
        QCOMPARE(autostart.isAutostartEnabled(), enabled);
    }

    void unreadableEntriesReadAsOff_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("no main group") << QByteArray("[Other]\nExec=true\n");
        QTest::newRow("TryExec gone")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=/nonexistent/x\n"
                          "TryExec=/nonexistent/x\n");
    }
    void unreadableEntriesReadAsOff() {
        QFETCH(QByteArray, text);
        XdgAutostart autostart(folder(), program());
        writeFile(autostart.entryPath(), text);
        QVERIFY(!autostart.isAutostartEnabled());
    }

    void foreignEntryIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no guid") << QByteArray("[Desktop Entry]\nType=Application\nExec=other\n");
        QTest::newRow("another guid")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=other\n"
                          "X-Tallyroll-Guid={00000000-0000-0000-0000-000000000000}\n");
        // Our Guid outside [Desktop Entry] does not make the entry ours.
        QTest::newRow("our guid in another group")
            << QByteArray("[Desktop Entry]\nExec=other\n[Extra]\nX-Tallyroll-Guid=") +
                   tally::appinfo::Guid + "\n";
    }
    void foreignEntryIsLeftAlone() {
        QFETCH(QByteArray, text);
        XdgAutostart autostart(folder(), program());
        writeFile(autostart.entryPath(), text);
        // An entry that is not ours is refused both ways, and its bytes stay as they were.
        QVERIFY(!autostart.disableAutostart(m_guid));
        QCOMPARE(readBytes(autostart.entryPath()), text);
        QVERIFY(!autostart.enableAutostart(m_guid));
        QCOMPARE(readBytes(autostart.entryPath()), text);
    }

    // A folder that cannot be made or written (a file in its way, which
    // holds for root too, as a read-only mode does not): the entry is not
    // written, the answer says so, and the state reads as it really is.
    void unwritableFolderRefusesTheChange() {
        const QString blocker = m_tmp.filePath(QStringLiteral("blocked"));
        writeFile(blocker, "not a folder");
        // The folder would lie below a plain file, so it cannot be made.
        XdgAutostart autostart(blocker + QStringLiteral("/autostart"), program());
        QVERIFY(!autostart.enableAutostart(m_guid));
        QVERIFY(!autostart.isAutostartEnabled());
        QVERIFY(!QFileInfo::exists(autostart.entryPath()));
        QVERIFY(QFile::remove(blocker));
    }

    void staleEntryIsReplaced() {
        XdgAutostart autostart(folder(), program());
        const QString gone = m_tmp.filePath(QStringLiteral("old place/tallyroll"));
        // An entry for a program path that no longer exists reads as off; enabling rewrites it for
        // the current program.
        writeFile(autostart.entryPath(), XdgAutostart::entryText(m_guid, gone));
        QVERIFY(!autostart.isAutostartEnabled());

        QVERIFY(autostart.enableAutostart(m_guid));
        QVERIFY(autostart.isAutostartEnabled());
        const auto args = splitExec(unescapeString(execLine(autostart.entryPath())));
        QVERIFY(args);
        QCOMPARE(*args, (QStringList{program(), QStringLiteral("--autostart")}));
    }

    void execNamesExactlyTheProgram_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << QStringLiteral("my tally roll");
        QTest::newRow("double quotes") << QStringLiteral("say \"hi\" now");
        QTest::newRow("single quote") << QStringLiteral("it's");
        QTest::newRow("dollar") << QStringLiteral("$HOME $(id) ${x}");
        QTest::newRow("percent") << QStringLiteral("100% %f %U %%");
        QTest::newRow("backslash") << QStringLiteral("back\\slash\\\\ \\\" \\s");
        QTest::newRow("backtick and shell") << QStringLiteral("`id`; rm -rf x | y & z");
        QTest::newRow("tab and line break") << QStringLiteral("a\tb\nc");
        QTest::newRow("everything") << QStringLiteral("Мой \"счёт\" $USER 50% back\\slash");
    }
    void execNamesExactlyTheProgram() {
        QFETCH(QString, name);
        // The odd name is a folder, and the program's own file name holds a blank too.
        const QString path = m_tmp.filePath(name + QStringLiteral("/tally roll"));
        makeProgram(path);
        XdgAutostart autostart(folder(), path);
        QVERIFY(autostart.enableAutostart(m_guid));

        const QString raw = execLine(autostart.entryPath());
        QVERIFY2(!raw.isEmpty(), "expected exactly one Exec line");
        // The raw line must decode through both levels without being rejected.
        const auto args = splitExec(unescapeString(raw));
        QVERIFY2(args, qPrintable(raw));
        // The program, then the option that keeps a second start at log-in silent.
        QCOMPARE(*args, (QStringList{path, QStringLiteral("--autostart")}));
        // TryExec is a plain string: the path itself.
        const auto keys = tally::desktop::entry::readMainGroup(readBytes(autostart.entryPath()));
        QCOMPARE(keys.value(QStringLiteral("TryExec")), path);
        QVERIFY(autostart.isAutostartEnabled());
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
