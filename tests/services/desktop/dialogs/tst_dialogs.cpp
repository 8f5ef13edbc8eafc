/*
 * Drives the real desktop dialogs end to end: each test arms answerNextModal before calling the
 * blocking show method, so a polling timer inside the dialog's own event loop reads the open
 * dialog into a Seen record and then answers it. The test then compares the returned code with its
 * data row and checks the recorded title, icon, button count and label texts. The read-me tests
 * show no dialog: ReadMeOpener gets a folder list, a messages object whose calls list records what
 * it was asked to show, and a callback that records or refuses the open, so the search order and
 * the reported text can be checked.
 */
#include "AppInfo.h"
#include "fakes/FakeDesktop.h"
#include "services/desktop/AboutDialog.h"
#include "services/desktop/MessageBoxErrorReporter.h"
#include "services/desktop/QtMessageBoxService.h"
#include "services/desktop/ReadMeOpener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tally;
using namespace tally::desktop;

namespace {

// What a modal dialog showed, read while it was open.
struct Seen {
    // Filled from the modal's window title, which every dialog test compares with the
    // application's title.
    QString title;
    // Text of each child label whose text is not empty, in findChildren order; empty labels are
    // skipped so they do not change the counts.
    QStringList texts;
    // Set only when the modal is a QMessageBox; any other dialog leaves NoIcon.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Text of every QAbstractButton child, so the count covers each button the dialog holds, not
    // only standard ones.
    QStringList buttons;
    // Becomes true once any label carries a non-null pixmap.
    bool pixmapShown = false;
};

// How the user answers the dialog.
enum class Answer { ClickOk, ClickCancel, ClickRetry, Escape, CloseFrame };

// Maps a click answer to the message box button it presses; Escape and CloseFrame are handled
// without a button and fall to NoButton.
QMessageBox::StandardButton standardFor(Answer a) {
    switch (a) {
    case Answer::ClickOk:
        return QMessageBox::Ok;
    case Answer::ClickCancel:
        return QMessageBox::Cancel;
    case Answer::ClickRetry:
        return QMessageBox::Retry;
    default:
        return QMessageBox::NoButton;
    }
}

// Waits (on the event loop the dialog runs) for the modal dialog, records
// it and answers it.
void answerNextModal(Seen& seen, Answer answer) {
    // The timer has no parent and must be started before the blocking show call; it fires every 10
    // ms inside the dialog's nested event loop until a modal widget exists.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // seen is captured by reference, which stays valid because the caller's show call does not
    // return until the dialog has been answered.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, answer] {
        // Ticks that come before the dialog opens find no modal widget and simply wait for the
        // next tick.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped and scheduled for deletion on the first tick that sees a modal, so one arming
        // reads and answers one dialog.
        timer->stop();
        timer->deleteLater();
        seen.title = modal->windowTitle();
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                seen.texts << label->text();
            if (!label->pixmap().isNull())
                seen.pixmapShown = true;
        }
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            seen.buttons << b->text();
        // Only a QMessageBox has an icon and standard buttons; other dialogs take the button box
        // path below.
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box)
            seen.icon = box->icon();
        switch (answer) {
        case Answer::Escape:
            // Escape and closing the frame go through the dialog's own handling, so the test sees
            // what the caller returns for a dismissal rather than a click.
            QTest::keyClick(modal, Qt::Key_Escape);
            break;
        case Answer::CloseFrame:
            modal->close();
            break;
        default:
            // On a dialog that is not a QMessageBox, any click answer presses the button box's OK,
            // whichever answer was asked for.
            if (box) {
                box->button(standardFor(answer))->click();
            } else if (auto* bb = modal->findChild<QDialogButtonBox*>()) {
                bb->button(QDialogButtonBox::Ok)->click();
            }
            break;
        }
    });
    timer->start();
}

// True when at least one text contains part as a substring; used where a value sits inside longer
// label text.
bool anyContains(const QStringList& texts, const QString& part) {
    for (const QString& t : texts)
        if (t.contains(part))
            return true;
    return false;
}

} // namespace

// Registers Answer with Qt's metatype system, which QTest::addColumn<Answer> and QFETCH need to
// carry it through data rows.
Q_DECLARE_METATYPE(Answer)

class TestDialogs : public QObject {
    Q_OBJECT
    const QString m_title = QString::fromUtf8(appinfo::Title);

private Q_SLOTS:
    // Rows with style 21 expect two buttons and a return of 4 for Retry and 2 for Cancel, Escape
    // or closing the frame; rows with style 16 expect one button and a return of 1 even when
    // dismissed with Escape.
    void errorReporter_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("buttons");
        QTest::newRow("retry") << 21 << Answer::ClickRetry << 4 << 2;
        QTest::newRow("cancel") << 21 << Answer::ClickCancel << 2 << 2;
        QTest::newRow("escape is cancel") << 21 << Answer::Escape << 2 << 2;
        QTest::newRow("frame close is cancel") << 21 << Answer::CloseFrame << 2 << 2;
        QTest::newRow("ok") << 16 << Answer::ClickOk << 1 << 1;
        QTest::newRow("ok box, escape") << 16 << Answer::Escape << 1 << 1;
    }
    void errorReporter() {
        QFETCH(int, style);
        QFETCH(Answer, answer);
        QFETCH(int, result);
        QFETCH(int, buttons);
        // Each CR LF pair in the message is expected to reach the label as a single line feed.
        const QString message =
            QStringLiteral("/home/u/Numbers.v2.XML\r\n\r\nНе удалось сохранить файл данных.");
        // The code 75 and the description must each turn up somewhere in the label texts.
        const Error error{75, QStringLiteral("Path/File access error <b>x</b>")};

        Seen seen;
        // Armed before ShowError because ShowError blocks until the dialog is answered.
        answerNextModal(seen, answer);
        QCOMPARE(MessageBoxErrorReporter().ShowError(error, style, message), result);

        QCOMPARE(seen.title, m_title);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons.size(), buttons);
        // CR LF becomes plain line breaks; markup is shown as typed.
        QVERIFY(seen.texts.contains(
            QStringLiteral("/home/u/Numbers.v2.XML\n\nНе удалось сохранить файл данных.")));
        // On failure, prints all label texts joined by one separator character, so the actual
        // layout can be read from the log.
        QVERIFY2(anyContains(seen.texts, QStringLiteral("75")),
                 qPrintable(seen.texts.join(QLatin1Char(0x7c))));
        QVERIFY(anyContains(seen.texts, QStringLiteral("Path/File access error <b>x</b>")));
    }

    // The icon column gives the QMessageBox icon each style must show: 16 Critical, 33 Question, 1
    // none, 64 Information; escaping or closing returns 2 where a Cancel button exists and 1 for
    // the information box.
    void messageBox_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("icon");
        QTest::newRow("ok, stop icon") << 16 << Answer::ClickOk << 1 << int(QMessageBox::Critical);
        QTest::newRow("ok/cancel, ok") << 33 << Answer::ClickOk << 1 << int(QMessageBox::Question);
        QTest::newRow("ok/cancel, cancel")
            << 33 << Answer::ClickCancel << 2 << int(QMessageBox::Question);
        QTest::newRow("ok/cancel, escape") << 1 << Answer::Escape << 2 << int(QMessageBox::NoIcon);
        QTest::newRow("ok/cancel, frame close")
            << 1 << Answer::CloseFrame << 2 << int(QMessageBox::NoIcon);
        QTest::newRow("information, frame close")
            << 64 << Answer::CloseFrame << 1 << int(QMessageBox::Information);
    }
    void messageBox() {
        QFETCH(int, style);
        QFETCH(Answer, answer);
        QFETCH(int, result);
        QFETCH(int, icon);
        Seen seen;
        answerNextModal(seen, answer);
        QCOMPARE(QtMessageBoxService().ShowMessage(nullptr, QStringLiteral("Удалить?"), style),
                 result);
        QCOMPARE(seen.title, m_title);
        QCOMPARE(int(seen.icon), icon);
        QVERIFY(seen.texts.contains(QStringLiteral("Удалить?")));
    }

    // Puts the old name back before comparing, so a failing compare cannot leave the changed name
    // to later tests; the title must follow the name at show time, not the compiled title.
    void titleFollowsTheApplicationName() {
        const QString before = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Другое имя"));
        Seen seen;
        answerNextModal(seen, Answer::ClickOk);
        QtMessageBoxService().ShowMessage(nullptr, QStringLiteral("x"), 0);
        QCoreApplication::setApplicationName(before);
        QCOMPARE(seen.title, QStringLiteral("Другое имя"));
    }

    // One row whose description carries markup, one with a null description.
    void aboutBox_data() {
        QTest::addColumn<QString>("description");
        QTest::newRow("with description") << QStringLiteral("Счётчики <i>в трее</i>");
        QTest::newRow("empty description") << QString();
    }
    void aboutBox() {
        QFETCH(QString, description);
        Seen seen;
        answerNextModal(seen, Answer::ClickOk);
        AboutDialog().ShowAbout(nullptr, description);

        QVERIFY(seen.pixmapShown);
        QVERIFY(seen.texts.contains(m_title));
        QVERIFY(anyContains(seen.texts, QStringLiteral("2.00.0011")));
        QVERIFY(seen.texts.contains(AboutDialog::dedication()));
        QVERIFY(anyContains(seen.texts, QString::fromLatin1(qVersion())));
        // With no description exactly four non-empty label texts remain, so an empty description
        // adds no text of its own; otherwise it must appear as one label's whole text, exactly as
        // passed, tags included.
        if (description.isEmpty())
            QCOMPARE(seen.texts.size(), 4);
        else
            QVERIFY(seen.texts.contains(description));
    }

    // The first folder is a path through '..' that is never created, and the file is written in
    // the second and third; the opener must pick the second, open it once as a local file URL and
    // show no message.
    void readMeIsOpenedFromTheFirstFolderThatHasIt() {
        QTemporaryDir tmp;
        const QStringList folders{tmp.filePath(QStringLiteral("bin/../share/doc/tallyroll")),
                                  tmp.filePath(QStringLiteral("installed")),
                                  tmp.filePath(QStringLiteral("source"))};
        for (const QString& f : folders.mid(1)) {
            QVERIFY(QDir().mkpath(f));
            QFile file(QDir(f).filePath(QStringLiteral("tallyroll-readme.ru.html")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        fakes::FakeMessageBox messages;
        QList<QUrl> opened;
        // Records each URL and reports success, so the test sees exactly which file the opener
        // chose.
        ReadMeOpener readMe(&messages, folders, [&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        QVERIFY(readMe.OpenReadMeFile());
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.at(0).isLocalFile());
        QCOMPARE(opened.at(0).toLocalFile(),
                 QDir(folders.at(1)).filePath(QStringLiteral("tallyroll-readme.ru.html")));
        QVERIFY(messages.calls.isEmpty());
    }

    // None of the three folders exists: the open callback must not run, and a single message must
    // name every folder that was searched.
    void missingReadMeTellsWhereItWasLookedFor() {
        QTemporaryDir tmp;
        const QStringList folders{tmp.filePath(QStringLiteral("a")),
                                  tmp.filePath(QStringLiteral("b")),
                                  tmp.filePath(QStringLiteral("c"))};
        fakes::FakeMessageBox messages;
        int opens = 0;
        ReadMeOpener readMe(&messages, folders, [&opens](const QUrl&) {
            ++opens;
            return true;
        });
        QVERIFY(!readMe.OpenReadMeFile());
        QCOMPARE(opens, 0);
        QCOMPARE(messages.calls.size(), 1);
        for (const QString& f : folders)
            QVERIFY2(messages.calls.at(0).text.contains(f), qPrintable(f));
    }

    // The file exists but the callback refuses the open; the result is false and one message names
    // the folder.
    void readMeThatCannotBeOpenedIsReported() {
        QTemporaryDir tmp;
        QFile file(tmp.filePath(QStringLiteral("tallyroll-readme.ru.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        fakes::FakeMessageBox messages;
        ReadMeOpener readMe(&messages, {tmp.path()}, [](const QUrl&) { return false; });
        QVERIFY(!readMe.OpenReadMeFile());
        QCOMPARE(messages.calls.size(), 1);
        QVERIFY(messages.calls.at(0).text.contains(tmp.path()));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
