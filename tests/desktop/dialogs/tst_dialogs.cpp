/*
 * Drives the program's modal dialogs under QtTest and checks what they show and what they return.
 * Each dialog test arms answerNextModal before making the blocking call. Its timer then runs
 * inside the dialog's own event loop, copies the title, label texts, icon, button captions and
 * width into a Seen, and answers the dialog with a click, Escape or a frame close. The blocking
 * call then returns, and the test compares its result and the recorded Seen. englishButtons checks
 * that the Russian Qt texts, installed once in initTestCase, reach the buttons. The read-me tests
 * build folders in a temporary directory and hand ReadMeOpener a fake message box and injected
 * openers, then count what each one receives.
 */
#include "AppInfo.h"
#include "fakes/FakeDesktop.h"
#include "desktop/AboutDialog.h"
#include "desktop/MessageBoxErrorReporter.h"
#include "desktop/QtMessageBoxService.h"
#include "desktop/QtTranslations.h"
#include "desktop/ReadMeOpener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

using namespace tally;
using namespace tally::desktop;

namespace {

// What a modal dialog showed, read while it was open.
struct Seen {
    // Window title of the modal widget at the moment it was found.
    QString title;
    // Non-empty text of every QLabel descendant, so one dialog can add several entries; the tests
    // search it by whole entry or by substring.
    QStringList texts;
    // Stays NoIcon when the dialog is not a QMessageBox.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // True when any label holds a pixmap; the about box is expected to show one.
    bool pixmapShown = false;
    // Width in pixels when recorded, used to check that the caption is not squeezed.
    int width = 0;
};

// How the user answers the dialog.
enum class Answer { ClickOk, ClickCancel, ClickRetry, Escape, CloseFrame };

// Maps the click answers to the QMessageBox button to press. Escape and CloseFrame map to
// NoButton, but answerNextModal handles those two before it would call this.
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
    // Heap-allocated with no parent because it must outlive this function: the dialog's event
    // loop, entered only after this returns, is what fires its timeouts.
    auto* timer = new QTimer;
    // 10 ms polling; every tick before the dialog appears simply returns.
    timer->setInterval(10);
    // seen is captured by reference, so the caller's Seen must still exist when the dialog opens.
    // That holds because the caller is blocked inside the dialog call.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, answer] {
        // Null until the dialog under test has become modal.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped first so a later tick cannot record and answer the same dialog or a following
        // one.
        timer->stop();
        // deleteLater, not delete, because this runs inside the timer's own slot.
        timer->deleteLater();
        seen.title = modal->windowTitle();
        seen.width = modal->width();
        // Empty labels are skipped but still checked for a pixmap, so an icon-only label sets
        // pixmapShown without adding text.
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                seen.texts << label->text();
            if (!label->pixmap().isNull())
                seen.pixmapShown = true;
        }
        // Captions of every QAbstractButton descendant; the tests compare this count with the
        // buttons they expect.
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            seen.buttons << b->text();
        // Null for dialogs that are not message boxes, such as the about box. Those keep NoIcon
        // and are answered through their QDialogButtonBox.
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box)
            seen.icon = box->icon();
        switch (answer) {
        case Answer::Escape:
            // The key goes to the dialog itself, so the dialog's own escape handling decides the
            // result the test then checks.
            QTest::keyClick(modal, Qt::Key_Escape);
            break;
        case Answer::CloseFrame:
            // Like closing from the window frame: a close without any button being pressed.
            modal->close();
            break;
        default:
            if (box) {
                // button() returns null when the box lacks that button, so each data row must
                // offer the button its answer clicks.
                box->button(standardFor(answer))->click();
            } else if (auto* bb = modal->findChild<QDialogButtonBox*>()) {
                // Dialogs that are not message boxes are always answered with their Ok button,
                // whatever answer was asked for.
                bb->button(QDialogButtonBox::Ok)->click();
            }
            break;
        }
    });
    timer->start();
}

// Substring search over all entries, for values embedded in a longer label, such as the error
// number inside a sentence.
bool anyContains(const QStringList& texts, const QString& part) {
    for (const QString& t : texts)
        if (t.contains(part))
            return true;
    return false;
}

// A button a Russian-speaking program must not show: Qt's English texts.
QStringList englishButtons(const QStringList& buttons) {
    // Static so the pattern is compiled once. It is anchored, so only a whole caption matches:
    // "&Retry" becomes "Retry" and matches, while a translated caption does not.
    static const QRegularExpression english(
        QStringLiteral("^(OK|Cancel|Retry|Yes|No|Close|Abort|Ignore)$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    // Taken by value so the mnemonic ampersand can be stripped without touching the caller's list;
    // the stripped text is what gets reported.
    for (QString text : buttons) {
        text.remove(QLatin1Char('&'));
        if (english.match(text.trimmed()).hasMatch())
            found << text;
    }
    return found;
}

} // namespace

// Registers the enums as metatypes so they can serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(tally::ErrorButtons)
Q_DECLARE_METATYPE(tally::ErrorChoice)
Q_DECLARE_METATYPE(tally::desktop::MessageIcon)

class TestDialogs : public QObject {
    Q_OBJECT
    const QString m_title = QString::fromUtf8(appinfo::Title);

private Q_SLOTS:
    // As at the program's start: Qt's own texts in Russian.
    void initTestCase() { QVERIFY(installQtRussian(*QCoreApplication::instance())); }

    // Each row pairs the offered buttons, the user's answer, the expected ErrorChoice and the
    // expected button count. Escape and a frame close both count as Cancel on a Retry/Cancel box,
    // while an Ok-only box yields Ok however it is closed.
    void errorReporter_data() {
        QTest::addColumn<ErrorButtons>("offered");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<ErrorChoice>("result");
        QTest::addColumn<int>("buttons");
        QTest::newRow("retry") << ErrorButtons::RetryCancel << Answer::ClickRetry
                               << ErrorChoice::Retry << 2;
        QTest::newRow("cancel") << ErrorButtons::RetryCancel << Answer::ClickCancel
                                << ErrorChoice::Cancel << 2;
        QTest::newRow("escape is cancel")
            << ErrorButtons::RetryCancel << Answer::Escape << ErrorChoice::Cancel << 2;
        QTest::newRow("frame close is cancel")
            << ErrorButtons::RetryCancel << Answer::CloseFrame << ErrorChoice::Cancel << 2;
        QTest::newRow("ok") << ErrorButtons::Ok << Answer::ClickOk << ErrorChoice::Ok << 1;
        QTest::newRow("ok box, escape")
            << ErrorButtons::Ok << Answer::Escape << ErrorChoice::Ok << 1;
    }
    void errorReporter() {
        QFETCH(ErrorButtons, offered);
        QFETCH(Answer, answer);
        QFETCH(ErrorChoice, result);
        QFETCH(int, buttons);
        // A multi-line message whose path contains extra dots; it must come back as one label
        // text, unchanged.
        const QString message =
            QStringLiteral("/home/u/Numbers.v2.XML\n\nНе удалось сохранить файл данных.");
        // The markup in the description shows whether it is rendered: the test expects the tags as
        // typed.
        const Error error{75, QStringLiteral("Path/File access error <b>x</b>")};

        Seen seen;
        // Armed before the call because showError does not return until the dialog has been
        // answered.
        answerNextModal(seen, answer);
        QCOMPARE(MessageBoxErrorReporter().showError(error, offered, message), result);

        // The title is the program title from AppInfo, not any part of the message.
        QCOMPARE(seen.title, m_title);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons.size(), buttons);
        // An empty list means no caption equals one of Qt's English standard texts.
        QCOMPARE(englishButtons(seen.buttons), QStringList());
        // Line breaks stay line breaks; markup is shown as typed.
        QVERIFY(seen.texts.contains(
            QStringLiteral("/home/u/Numbers.v2.XML\n\nНе удалось сохранить файл данных.")));
        // On failure, prints every recorded text joined with a separator to show where the error
        // number ended up.
        QVERIFY2(anyContains(seen.texts, QStringLiteral("75")),
                 qPrintable(seen.texts.join(QLatin1Char(0x7c))));
        QVERIFY(anyContains(seen.texts, QStringLiteral("Path/File access error <b>x</b>")));
    }

    // shownIcon is the program's icon value, and icon is the QMessageBox::Icon it must become,
    // stored as int: Stop becomes Critical and None becomes NoIcon. Escape or a frame close on an
    // Ok/Cancel box returns Cancel, while a frame close on an Ok-only box returns Ok.
    void messageBox_data() {
        const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
        QTest::addColumn<MessageIcon>("shownIcon");
        QTest::addColumn<QMessageBox::StandardButtons>("offered");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QMessageBox::StandardButton>("result");
        QTest::addColumn<int>("icon");
        QTest::newRow("ok, stop icon")
            << MessageIcon::Stop << QMessageBox::StandardButtons(QMessageBox::Ok) << Answer::ClickOk
            << QMessageBox::Ok << int(QMessageBox::Critical);
        QTest::newRow("ok/cancel, ok") << MessageIcon::Question << okCancel << Answer::ClickOk
                                       << QMessageBox::Ok << int(QMessageBox::Question);
        QTest::newRow("ok/cancel, cancel")
            << MessageIcon::Question << okCancel << Answer::ClickCancel << QMessageBox::Cancel
            << int(QMessageBox::Question);
        QTest::newRow("ok/cancel, escape") << MessageIcon::None << okCancel << Answer::Escape
                                           << QMessageBox::Cancel << int(QMessageBox::NoIcon);
        QTest::newRow("ok/cancel, frame close")
            << MessageIcon::None << okCancel << Answer::CloseFrame << QMessageBox::Cancel
            << int(QMessageBox::NoIcon);
        QTest::newRow("information, frame close")
            << MessageIcon::Information << QMessageBox::StandardButtons(QMessageBox::Ok)
            << Answer::CloseFrame << QMessageBox::Ok << int(QMessageBox::Information);
    }
    void messageBox() {
        QFETCH(MessageIcon, shownIcon);
        QFETCH(QMessageBox::StandardButtons, offered);
        QFETCH(Answer, answer);
        QFETCH(QMessageBox::StandardButton, result);
        QFETCH(int, icon);
        Seen seen;
        answerNextModal(seen, answer);
        QCOMPARE(QtMessageBoxService().showMessage(nullptr, QStringLiteral("Удалить?"), shownIcon,
                                                   offered),
                 result);
        QCOMPARE(seen.title, m_title);
        // Compared as int because the data column holds the icon as int.
        QCOMPARE(int(seen.icon), icon);
        QVERIFY(seen.texts.contains(QStringLiteral("Удалить?")));
        QVERIFY(!seen.buttons.isEmpty());
        QCOMPARE(englishButtons(seen.buttons), QStringList());
    }

    // A short text (a preview of "000042") must not leave the caption
    // elided to "Pl…ll": the box is at least as wide as its caption.
    void shortTextKeepsTheCaptionWhole() {
        Seen seen;
        answerNextModal(seen, Answer::ClickOk);
        QtMessageBoxService().showMessage(nullptr, QStringLiteral("42"),
                                          MessageIcon::Information);
        QCOMPARE(seen.title, m_title);
        // Measured in bold, which is wider than the regular face. The box must be wider than that
        // caption width plus 100 pixels, and the failure message prints the actual width.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY2(seen.width > QFontMetrics(bold).horizontalAdvance(m_title) + 100,
                 qPrintable(QString::number(seen.width)));
    }

    // The caption must follow the application name at the time of showing: renaming the
    // application before the call changes the title.
    void titleFollowsTheApplicationName() {
        const QString before = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Другое имя"));
        Seen seen;
        answerNextModal(seen, Answer::ClickOk);
        QtMessageBoxService().showMessage(nullptr, QStringLiteral("x"), MessageIcon::None);
        // Restored before comparing, because a failing QCOMPARE returns at once and would
        // otherwise leave the changed name for later tests.
        QCoreApplication::setApplicationName(before);
        QCOMPARE(seen.title, QStringLiteral("Другое имя"));
    }

    // One row has a description with markup, and one has an empty description, which must add no
    // label.
    void aboutBox_data() {
        QTest::addColumn<QString>("description");
        QTest::newRow("with description") << QStringLiteral("Счётчики <i>в трее</i>");
        QTest::newRow("empty description") << QString();
    }
    void aboutBox() {
        QFETCH(QString, description);
        Seen seen;
        answerNextModal(seen, Answer::ClickOk);
        AboutDialog().showAbout(nullptr, description);

        QVERIFY(seen.pixmapShown);
        QVERIFY(!seen.buttons.isEmpty());
        QCOMPARE(englishButtons(seen.buttons), QStringList());
        QVERIFY(seen.texts.contains(m_title));
        QVERIFY(anyContains(seen.texts, QStringLiteral("2.00.0011")));
        QVERIFY(seen.texts.contains(AboutDialog::dedication()));
        QVERIFY(anyContains(seen.texts, QString::fromLatin1(qVersion())));
        // With no description exactly four non-empty labels remain. Otherwise the description must
        // appear as a label with its raw text.
        if (description.isEmpty())
            QCOMPARE(seen.texts.size(), 4);
        else
            QVERIFY(seen.texts.contains(description));
    }

    // Folders are searched in order. The first has no file, while the second and third both do, so
    // only the second may be opened.
    void readMeIsOpenedFromTheFirstFolderThatHasIt() {
        QTemporaryDir tmp;
        // The first path contains "bin/.." and is never created.
        const QStringList folders{tmp.filePath(QStringLiteral("bin/../share/doc/tallyroll")),
                                  tmp.filePath(QStringLiteral("installed")),
                                  tmp.filePath(QStringLiteral("source"))};
        // mid(1) skips the first folder, so it stays absent.
        for (const QString& f : folders.mid(1)) {
            QVERIFY(QDir().mkpath(f));
            // An empty file is enough, since only its existence matters here.
            QFile file(QDir(f).filePath(QStringLiteral("tallyroll-readme.ru.html")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        fakes::FakeMessageBox messages;
        QList<QUrl> opened;
        // The injected opener records each URL and reports success in place of the desktop's
        // opener.
        ReadMeOpener readMe(&messages, folders, [&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        QVERIFY(readMe.openReadMe());
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.at(0).isLocalFile());
        QCOMPARE(opened.at(0).toLocalFile(),
                 QDir(folders.at(1)).filePath(QStringLiteral("tallyroll-readme.ru.html")));
        // A successful open shows no message.
        QVERIFY(messages.calls.isEmpty());
    }

    // None of the three folders is created, so the search fails. The one message shown must name
    // every folder searched, and the opener must never be called.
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
        QVERIFY(!readMe.openReadMe());
        QCOMPARE(opens, 0);
        QCOMPARE(messages.calls.size(), 1);
        for (const QString& f : folders)
            QVERIFY2(messages.calls.at(0).text.contains(f), qPrintable(f));
    }

    // A desktop without a viewer for HTML files: the read-me comes up in a
    // window of the program's own, and nobody is told of a failure.
    void readMeWithoutAViewerShowsInAWindowOfItsOwn() {
        QTemporaryDir tmp;
        QFile file(tmp.filePath(QStringLiteral("tallyroll-readme.ru.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><head><title>Справка тест</title></head>"
                   "<body><h1>Счётчики</h1><p>Клавиша F1.</p></body></html>");
        file.close();
        fakes::FakeMessageBox messages;
        // The opener always fails, as on a desktop with no HTML viewer, so the read-me is expected
        // in a window of the program's own.
        ReadMeOpener readMe(&messages, {tmp.path()}, [](const QUrl&) { return false; });
        QVERIFY(readMe.openReadMe());
        QVERIFY(messages.calls.isEmpty());
        QTextBrowser* shown = nullptr;
        // Finds that window by object name among the visible top-level widgets; if there are
        // several, the last match wins.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("readMeWindow") && w->isVisible())
                shown = qobject_cast<QTextBrowser*>(w);
        }
        QVERIFY(shown);
        QVERIFY(shown->toPlainText().contains(QStringLiteral("Клавиша F1.")));
        // The window title is taken from the HTML title element.
        QCOMPARE(shown->windowTitle(), QStringLiteral("Справка тест"));
        QVERIFY(shown->isReadOnly());
        // Deleted by hand so the top-level window does not stay open for later tests.
        delete shown;
    }

    // Both the URL opener and the extra QString function fail. openReadMe then returns false and
    // reports once, naming the folder it searched.
    void readMeThatCannotBeShownAtAllIsReported() {
        QTemporaryDir tmp;
        QFile file(tmp.filePath(QStringLiteral("tallyroll-readme.ru.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        fakes::FakeMessageBox messages;
        ReadMeOpener readMe(
            &messages, {tmp.path()}, [](const QUrl&) { return false; },
            [](const QString&) { return false; });
        QVERIFY(!readMe.openReadMe());
        QCOMPARE(messages.calls.size(), 1);
        QVERIFY(messages.calls.at(0).text.contains(tmp.path()));
    }
};

// QTEST_MAIN builds a QApplication, which the widgets and dialogs need.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
