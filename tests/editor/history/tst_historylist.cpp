#include "editor/HistoryList.h"
#include "store/DataFile.h"
#include "helpers/FileBytes.h"
#include "helpers/FileSizeCap.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using tally::HistoryList;
using namespace Qt::StringLiterals;

namespace {
const QString kFile = QStringLiteral("Item Name History.DAT");

QStringList numbered(int from, int to) {
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QStringLiteral("entry %1").arg(i);
    return list;
}
} // namespace

class TestHistoryList : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path() const { return m_dir.filePath(kFile); }

    HistoryList loaded(bool* ok = nullptr) const {
        HistoryList h;
        h.setFile(kFile, m_dir.path());
        const bool read = h.load();
        if (ok)
            *ok = read;
        return h;
    }

    void writeRaw(const QByteArray& bytes) const {
        QVERIFY(tally::testing::writeBytes(path(), bytes));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }
    void init() { QFile::remove(path()); }

    void roundTripKeepsTextExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("tab") << QStringLiteral("a\tb");
        QTest::newRow("quotes and backslashes") << QStringLiteral("\"x\" \\n \\\\ '");
        QTest::newRow("cyrillic") << QStringLiteral("Счётчик №1 ёЁ");
        QTest::newRow("outer blanks") << QStringLiteral("  15  ");
        QTest::newRow("only blanks") << QStringLiteral("   ");
        QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree\r");
        QTest::newRow("looks like the file") << QStringLiteral("[\"a\", \"b\"]");
        QTest::newRow("emoji and nbsp") << QString::fromUtf8("\xF0\x9F\x98\x80\xC2\xA0x");
        QTest::newRow("format pattern") << QStringLiteral("\"INV-\"000000;;\"zero\"");
        QTest::newRow("control char") << QString(QChar(0x01)) + QStringLiteral("x");
    }
    void roundTripKeepsTextExactly() {
        QFETCH(QString, text);
        HistoryList h;
        h.setFile(kFile, m_dir.path());
        QVERIFY(h.load());
        h.add(QStringLiteral("older"));
        h.add(text);
        QVERIFY(h.save().ok());

        bool ok = false;
        const HistoryList back = loaded(&ok);
        QVERIFY(ok);
        QCOMPARE(back.entries(), (QStringList{text, QStringLiteral("older")}));
    }

    void newestFirstWithoutDuplicates() {
        HistoryList h = loaded();
        for (const char* t : {"a", "b", "A", " a", "a", "c", "b"})
            h.add(QString::fromUtf8(t));
        // Comparison is exact: case and blanks make different entries.
        QCOMPARE(h.entries(), (QStringList{u"b"_s, u"c"_s, u"a"_s, u" a"_s, u"A"_s}));
        h.add(QString());
        QCOMPARE(h.entries().size(), 5);
    }

    void keepsAtMostTheCap() {
        HistoryList h = loaded();
        for (const QString& t : numbered(1, 30))
            h.add(t);
        QCOMPARE(h.entries().size(), HistoryList::MaxEntries);
        QCOMPARE(h.entries().first(), QStringLiteral("entry 30"));
        QCOMPARE(h.entries().last(), QStringLiteral("entry 6"));

        // Re-adding one already there moves it up and drops nothing else.
        h.add(QStringLiteral("entry 6"));
        QCOMPARE(h.entries().size(), HistoryList::MaxEntries);
        QCOMPARE(h.entries().first(), QStringLiteral("entry 6"));
        QCOMPARE(h.entries().last(), QStringLiteral("entry 7"));

        QVERIFY(h.save().ok());
        QCOMPARE(loaded().entries(), h.entries());
    }

    void loadingAppliesTheRulesToAnEditedFile() {
        // A file edited by hand with repeats and too many entries.
        QStringList many = numbered(1, 30);
        many.insert(1, QStringLiteral("entry 1"));
        writeRaw("[\"" + many.join(QStringLiteral("\",\"")).toUtf8() + "\"]");
        bool ok = false;
        const HistoryList h = loaded(&ok);
        QVERIFY(ok);
        QCOMPARE(h.entries(), numbered(1, 25));
    }

    // An entry longer than a box takes is not kept, typed or from the file:
    // it would only cost time in every popup.
    void entriesPastTheLengthBoundLeftOut() {
        const QString longest(tally::MaxItemTextLength, u'y');
        const QString tooLong(tally::MaxItemTextLength + 1, u'z');
        writeRaw("[\"" + tooLong.toUtf8() + "\",\"" + longest.toUtf8() + "\"]");
        HistoryList h = loaded();
        QCOMPARE(h.entries(), QStringList{longest});
        h.add(tooLong);
        QCOMPARE(h.entries(), QStringList{longest});
    }

    void missingFileIsAnEmptyHistory() {
        bool ok = false;
        const HistoryList h = loaded(&ok);
        QVERIFY(ok);
        QVERIFY(h.entries().isEmpty());
    }

    void unreadableFileStartsEmptyAndIsKept_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("pipe");
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe garbage", 12) << false;
        QTest::newRow("cut short") << QByteArray("[\"one\", \"tw") << false;
        QTest::newRow("object") << QByteArray("{\"entries\": [\"a\"]}") << false;
        QTest::newRow("numbers") << QByteArray("[\"a\", 2]") << false;
        // Opened the ordinary way, a pipe with no writer blocks the reader.
        QTest::newRow("named pipe") << QByteArray() << true;
    }
    void unreadableFileStartsEmptyAndIsKept() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, pipe);
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        else
            writeRaw(bytes);
        bool ok = true;
        HistoryList h = loaded(&ok);
        QVERIFY(!ok);
        QVERIFY(h.entries().isEmpty());

        // What the file held may still be recovered by hand: saving the
        // fresh entries over it would drop it for good.
        h.add(QStringLiteral("fresh"));
        QVERIFY(!h.save().ok());
        if (pipe) {
            struct stat info {};
            QCOMPARE(::lstat(QFile::encodeName(path()).constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
            QVERIFY(QFile::remove(path()));
        } else {
            QCOMPARE(tally::testing::readBytes(path()), bytes);
        }

        // Once the damaged file is gone, the history is written again.
        QFile::remove(path());
        h = loaded(&ok);
        QVERIFY(ok);
        h.add(QStringLiteral("fresh"));
        QVERIFY(h.save().ok());
        QCOMPARE(loaded().entries(), QStringList{QStringLiteral("fresh")});
    }

    void savedFileIsPrivateAndFolderIsCreated() {
        HistoryList h;
        const QString folder = m_dir.filePath(QStringLiteral("new/sub"));
        h.setFile(kFile, folder);
        QVERIFY(h.load());
        h.add(QStringLiteral("x"));
        QVERIFY(h.save().ok());
        QCOMPARE(h.filePath(), folder + QLatin1Char('/') + kFile);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(h.filePath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, 0600u);
    }

    void failedSaveReportsAndKeepsThePreviousFile_data() {
        QTest::addColumn<int>("entryLength");
        // Longer than the file's write buffer: the write itself fails.
        QTest::newRow("fails while writing") << 64 * 1024;
        // Held in the write buffer until the commit flushes it.
        QTest::newRow("fails when committed") << 4096;
    }
    void failedSaveReportsAndKeepsThePreviousFile() {
        QFETCH(int, entryLength);
        HistoryList h = loaded();
        h.add(QStringLiteral("kept"));
        QVERIFY(h.save().ok());
        const QByteArray before = tally::testing::readBytes(path());
        QVERIFY(before.contains("kept"));

        // The same history saved again over its own file, and the write
        // fails part way: the file grows past what the process may write.
        // Entries as long as one may be, as many as make up entryLength.
        for (int i = 0; i * tally::MaxItemTextLength < entryLength; ++i)
            h.add(QString(tally::MaxItemTextLength - 3, QLatin1Char('x')) +
                  QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        bool saved = true;
        {
            const tally::testing::FileSizeCap cap(1024);
            saved = h.save().ok();
        }
        QVERIFY(!saved);
        QCOMPARE(tally::testing::readBytes(path()), before);
        // Nothing half written is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kFile});
    }

    void menuPutsThePickedEntryIntoTheBox() {
        HistoryList h = loaded();
        const QString awkward = QStringLiteral("\ta & b ");
        h.add(awkward);
        h.add(QStringLiteral("second"));
        h.add(QStringLiteral("first"));

        QLineEdit box;
        box.setText(QStringLiteral("typed"));
        const auto menu = h.buildMenu(&box);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("first"));
        // Shown on one line, '&' not taken as a mnemonic, no shortcut column.
        QVERIFY(!actions.at(2)->text().contains(QLatin1Char('\t')));
        QVERIFY(actions.at(2)->text().contains(QLatin1String("&&")));

        actions.at(2)->trigger();
        QCOMPARE(box.text(), awkward);
        actions.at(1)->trigger();
        QCOMPARE(box.text(), QStringLiteral("second"));
    }

    void emptyMenuChangesNothing() {
        const HistoryList h = loaded();
        QLineEdit box;
        box.setText(QStringLiteral("typed"));
        const auto menu = h.buildMenu(&box);
        QCOMPARE(menu->actions().size(), 1);
        QVERIFY(!menu->actions().first()->isEnabled());
        menu->actions().first()->trigger();
        QCOMPARE(box.text(), QStringLiteral("typed"));
    }

    void popupShowsUnderTheAnchorAndFillsTheBox() {
        HistoryList h = loaded();
        h.add(QStringLiteral("older"));
        h.add(QStringLiteral("newer"));
        QWidget window;
        auto* box = new QLineEdit(&window);
        auto* anchor = new QWidget(&window);
        anchor->setGeometry(100, 40, 30, 20);
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QPoint shownAt;
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            shownAt = menu->pos();
            menu->actions().at(1)->trigger();
            menu->close();
        });
        h.showPopup(box, anchor);
        QCOMPARE(box->text(), QStringLiteral("older"));
        QCOMPARE(shownAt.y(), anchor->mapToGlobal(QPoint(0, anchor->height())).y());
    }
};

QTEST_MAIN(TestHistoryList)
#include "tst_historylist.moc"
