/*
 * Exercises the desktop adapters inside a real Qt GUI application: clipboard text, tray-icon
 * activation and the late creation of the native tray icon, reading held modifier keys, centring
 * and closing windows, selecting all text in editors, and looking up text resources and icons by
 * name. Each slot builds its own widgets on the stack, so nothing carries over from one test to
 * the next. Each data-driven slot has a matching _data function whose rows reach it through
 * QFETCH.
 */
#include "AppInfo.h"
#include "desktop/AppIcon.h"
#include "desktop/QtKeyboardState.h"
#include "desktop/ResourceText.h"
#include "desktop/SystemClipboard.h"
#include "desktop/SystemTrayIcon.h"
#include "desktop/WindowUtils.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace tally;
using namespace tally::desktop;

namespace {
// Refuses every close, as the main window does for its own close command.
class CloseCounter : public QWidget {
public:
    // Counts every close event delivered, ignored ones included, so a test can tell that a close
    // request arrived even though the widget stays open.
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        // Ignoring the event keeps the widget shown, which separates "a close was requested" from
        // "the window closed".
        e->ignore();
    }
};
} // namespace

// The enum must be a registered metatype before addColumn and QFETCH can carry it through the test
// data table.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

class TestDesktopWidgets : public QObject {
    Q_OBJECT

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private Q_SLOTS:
    void clipboardHoldsWhatWasSet() {
        SystemClipboard clipboard;
        // The text mixes non-ASCII letters, guillemets, a tab and a percent sign, so a clipboard
        // path that mangled encoding or control characters would fail the comparison.
        const QString text = QStringLiteral("INV-000042 «счёт»\t50%");
        QVERIFY(clipboard.setClipboardText(text).ok());
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(clipboard.clearClipboard().ok());
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }

    void trayActivation_data() {
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<int>("activations");
        // Click and double-click must each give exactly one TrayIcon::activated; the context-menu
        // and middle-click reasons must give none.
        QTest::newRow("click") << QSystemTrayIcon::Trigger << 1;
        QTest::newRow("double-click") << QSystemTrayIcon::DoubleClick << 1;
        QTest::newRow("context menu") << QSystemTrayIcon::Context << 0;
        QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << 0;
    }
    void trayActivation() {
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(int, activations);
        SystemTrayIcon tray;
        QSignalSpy spy(&tray, &TrayIcon::activated);
        tray.setVisible(true);
        // The native icon is found as a child of the wrapper, and emitting its signal directly
        // simulates the platform reporting an activation without any real tray.
        auto* icon = tray.findChild<QSystemTrayIcon*>();
        QVERIFY(icon);
        Q_EMIT icon->activated(reason);
        QCOMPARE(spy.size(), activations);
    }

    // Qt settles the kind of tray when the first native icon is made: none
    // exists before the icon is shown, and each show after a hide makes a
    // fresh one, carrying what was set before.
    void trayMakesItsNativeIconOnlyWhenShown() {
        SystemTrayIcon tray;
        QMenu menu;
        tray.setToolTip(QStringLiteral("Tallyroll"));
        tray.setContextMenu(&menu);
        QVERIFY(!tray.findChild<QSystemTrayIcon*>());
        QVERIFY(!tray.isShown());
        tray.setVisible(true);
        QPointer<QSystemTrayIcon> first = tray.findChild<QSystemTrayIcon*>();
        QVERIFY(first);
        QCOMPARE(first->toolTip(), QStringLiteral("Tallyroll"));
        QCOMPARE(first->contextMenu(), &menu);
        QVERIFY(tray.isShown());
        tray.setVisible(false);
        // QPointer becomes null when its object is deleted, so this proves hiding destroyed the
        // native icon rather than only hiding it.
        QVERIFY(first.isNull());
        QVERIFY(!tray.isShown());
        tray.setVisible(true);
        auto* second = tray.findChild<QSystemTrayIcon*>();
        QVERIFY(second);
        QCOMPARE(second->toolTip(), QStringLiteral("Tallyroll"));
    }

    void ctrlIsReadFromTheKeyboard() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtKeyboardState keyboard;
        QVERIFY(!keyboard.heldModifiers().testFlag(Qt::ControlModifier));
        // The key press goes through the window so Qt updates its record of held modifiers; the
        // keyboard object is never sent the event and reads that record instead.
        QTest::keyPress(window.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(keyboard.heldModifiers().testFlag(Qt::ControlModifier));
        QVERIFY(!keyboard.heldModifiers().testFlag(Qt::ShiftModifier));
        QTest::keyRelease(window.windowHandle(), Qt::Key_Control, Qt::NoModifier);
        QVERIFY(!keyboard.heldModifiers().testFlag(Qt::ControlModifier));
    }

    void centreOnTheScreen_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(200, 100);
        QTest::newRow("larger than the screen") << QSize(3000, 2500);
    }
    void centreOnTheScreen() {
        QFETCH(QSize, size);
        QWidget window;
        window.resize(size);
        // Starting from an off-centre position means a centring call that did nothing would fail
        // the checks below.
        window.move(3, 4);
        centerOnScreen(&window);
        const QRect frame = window.frameGeometry();
        // A window narrower than the available area must have its frame centre within one pixel of
        // the area's centre, allowing for integer halving of odd sizes. A 3000x2500 window instead
        // has its top-left pinned to the available area's top-left.
        if (size.width() < available().width()) {
            QVERIFY(qAbs(frame.center().x() - available().center().x()) <= 1);
            QVERIFY(qAbs(frame.center().y() - available().center().y()) <= 1);
        } else {
            QCOMPARE(frame.topLeft(), available().topLeft());
        }
    }

    void unloadIsTheWindowsOwnCloseRequest() {
        CloseCounter window;
        window.show();
        requestClose(&window);
        // Exactly one close request reached the widget; it stays visible because CloseCounter
        // ignores that request.
        QCOMPARE(window.closes, 1);
        QVERIFY(window.isVisible());
    }

    void highlightSelectsTheWholeText() {
        QLineEdit edit(QStringLiteral("Счётчик 1"));
        // Deselecting first stops the check from passing on a selection left over from
        // construction.
        edit.deselect();
        selectAllText(&edit);
        QCOMPARE(edit.selectedText(), QStringLiteral("Счётчик 1"));

        QComboBox combo;
        combo.setEditable(true);
        combo.setEditText(QStringLiteral("0.00"));
        combo.lineEdit()->deselect();
        // For an editable combo box, the selection is checked in its embedded line edit.
        selectAllText(&combo);
        QCOMPARE(combo.lineEdit()->selectedText(), QStringLiteral("0.00"));
    }

    void resourcesByName() {
        QFile source(QString::fromUtf8(appinfo::SourceDir) +
                     QStringLiteral("/src/resources/TEXT_DATABLOCK/DESCRIPTION"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QString expected = QString::fromUtf8(source.readAll());
        // A leading byte-order mark in the source file is dropped before comparing, because the
        // resource text is expected without it.
        if (expected.startsWith(QChar(0xFEFF)))
            expected.remove(0, 1);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(resourceText(QStringLiteral("DESCRIPTION"), QStringLiteral("TEXT_DATABLOCK")),
                 expected);
        // An unknown resource name gives an empty string rather than an error.
        QVERIFY(
            resourceText(QStringLiteral("NO_SUCH"), QStringLiteral("TEXT_DATABLOCK")).isEmpty());

        QVERIFY(!appIcon(QStringLiteral("A_MAIN")).isNull());
        QVERIFY(appIcon(QStringLiteral("NO_SUCH")).isNull());
        QWidget window;
        setAppWindowIcon(&window, QStringLiteral("A_MAIN"));
        // Asking for a 16x16 pixmap checks that the icon set on the window really renders at a
        // small size.
        QVERIFY(!window.windowIcon().pixmap(16, 16).isNull());
    }
};

QTEST_MAIN(TestDesktopWidgets)
#include "tst_desktopwidgets.moc"
