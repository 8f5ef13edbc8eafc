// No shell anywhere in the program: no system(), popen() or exec*(), and no
// QProcess handed a shell with -c. A QProcess that starts a program of its
// own with its arguments as a list, attached or detached, runs no shell. The
// sources under src/ are read as text, comments left out.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

QString withoutComments(const QString& source) {
    static const QRegularExpression block(QStringLiteral("/\\*.*?\\*/"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral("//[^\\n]*"));
    QString text = source;
    text.remove(block);
    text.remove(line);
    return text;
}

// The reasons the source text is refused, empty when it is clean.
QStringList shellUses(const QString& source) {
    const QString text = withoutComments(source);
    QStringList found;
    const std::pair<const char*, const char*> patterns[] = {
        {"system()", R"((^|[^\w])system\s*\()"},
        {"popen()", R"(\bpopen\s*\()"},
        {"exec*()", R"(\bexec(l|lp|le|v|vp|vpe|ve)\s*\()"},
        {"posix_spawn", R"(\bposix_spawnp?\s*\()"},
        {"a shell with -c", R"re("(/bin/|/usr/bin/)?(sh|bash|dash|zsh)"[\s\S]{0,200}"-c")re"},
    };
    for (const auto& [name, pattern] : patterns) {
        if (QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch())
            found << QString::fromLatin1(name);
    }
    return found;
}

} // namespace

class TestNoShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void detector_data();
    void detector();
    void sourcesUseNoShell();
};

// The search itself: it finds each shape and is not fooled by look-alikes.
void TestNoShell::detector_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("refused");
    QTest::newRow("system") << QStringLiteral("int r = system(\"ls\");") << true;
    QTest::newRow("std::system") << QStringLiteral("std::system(cmd.c_str());") << true;
    QTest::newRow("popen") << QStringLiteral("FILE* f = popen(\"x\", \"r\");") << true;
    QTest::newRow("execvp") << QStringLiteral("execvp(argv[0], argv);") << true;
    QTest::newRow("startDetached of a program") << QStringLiteral("process.startDetached();")
                                                << false;
    QTest::newRow("startDetached with sh -c")
        << QStringLiteral("QProcess::startDetached(\"sh\", {\"-c\", cmd});") << true;
    QTest::newRow("QProcess with sh -c")
        << QStringLiteral("p.start(QStringLiteral(\"sh\"), {QStringLiteral(\"-c\"), cmd});")
        << true;
    QTest::newRow("QProcess with /bin/bash -c")
        << QStringLiteral("p.start(\"/bin/bash\", QStringList() << \"-c\" << cmd);") << true;
    QTest::newRow("tray check") << QStringLiteral("QSystemTrayIcon::isSystemTrayAvailable();")
                                << false;
    QTest::newRow("file system call") << QStringLiteral("fileSystem(path);") << false;
    QTest::newRow("mentioned in a comment")
        << QStringLiteral("// never system() or popen() here\n/* \"sh\" \"-c\" */") << false;
}

void TestNoShell::detector() {
    QFETCH(QString, source);
    QFETCH(bool, refused);
    QCOMPARE(!shellUses(source).isEmpty(), refused);
}

void TestNoShell::sourcesUseNoShell() {
    QDirIterator it(QStringLiteral(TALLY_SOURCE_DIR "/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.hpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    QStringList offenders;
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        ++files;
        const QStringList uses = shellUses(QString::fromUtf8(file.readAll()));
        if (!uses.isEmpty())
            offenders << file.fileName() + QStringLiteral(": ") + uses.join(QStringLiteral(", "));
    }
    QVERIFY2(files > 10, "the sources were not found");
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestNoShell)
#include "tst_noshell.moc"
