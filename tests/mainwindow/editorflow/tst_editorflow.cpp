// The commands with the real item editor: the dialog opens modally over the
// window with the box the user asked for focused, and what is typed there
// reaches the data file.

#include "mainwindow/harness/WindowHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace tally;
using tally::testing::WindowHarness;

namespace {

// Runs once the modal editor is up: reports the focused box, then lets the
// test type and press a button.
void whenEditorOpens(QObject* context, std::function<void(QDialog*)> act) {
    // The timer is parented to the test object so it is deleted along with it. It polls every 10
    // ms because the editor's modal loop blocks the key or click that opened it, and the timer
    // still fires inside that loop.
    auto* poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ticks that come before the modal dialog is up and visible do nothing, so the poll just
        // waits for the next one.
        if (!dialog || !dialog->isVisible())
            return;
        // The poll stops before act runs, because act closes the dialog. It is deleted later
        // because this runs inside the timer's own timeout slot.
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}

// With no focused widget this returns an empty name, which fails any comparison against a box's
// name.
QString focusedBox(QDialog* dialog) {
    QWidget* focus = dialog->focusWidget();
    return focus ? focus->objectName() : QString();
}

} // namespace

class TestEditorFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editByKeyInNameBox();
    void doubleClickValueThenCancel();
    void addNew();
};

void TestEditorFlow::editByKeyInNameBox() {
    WindowHarness h;
    h.realEditor = true;
    h.writeFile({{QStringLiteral("a"), 1, {}}, {QStringLiteral("b"), 5, {}}});
    h.start();
    h.show();
    h.select(QStringLiteral("b"));
    QString focused;
    // This must be armed before the key press, since h.key returns only after the dialog has
    // closed.
    whenEditorOpens(this, [&](QDialog* dialog) {
        focused = focusedBox(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("txtItemName"))
            ->setText(QStringLiteral("0 first"));
        dialog->findChild<QLineEdit*>(QStringLiteral("txtItemValue"))
            ->setText(QStringLiteral("77"));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    h.key(Qt::Key_F2);
    // F2 opens the editor with the name box focused.
    QCOMPARE(focused, QStringLiteral("txtItemName"));
    // "b" is replaced by the edited item, and the file now lists "0 first" before "a".
    QCOMPARE(h.fileItems(), (QVector<NumberItem>{{QStringLiteral("0 first"), 77, {}},
                                                 {QStringLiteral("a"), 1, {}}}));
    // The editor keeps its input histories beside the data file.
    QVERIFY(QFileInfo::exists(h.dir.filePath(QStringLiteral("Item Name History.DAT"))));
}

void TestEditorFlow::doubleClickValueThenCancel() {
    WindowHarness h;
    h.realEditor = true;
    h.writeFile({{QStringLiteral("a"), 1, {}}});
    h.start();
    h.show();
    const QByteArray before = h.fileBytes();
    QString focused;
    whenEditorOpens(this, [&](QDialog* dialog) {
        focused = focusedBox(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("txtItemValue"))->setText(QStringLiteral("9"));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    // Cell (0, 1) is the value column of the first row, so the editor opens with the value box
    // focused.
    h.doubleClick(h.cellCenter(0, 1));
    QCOMPARE(focused, QStringLiteral("txtItemValue"));
    // Cancel leaves the file byte for byte as it was, and the row keeps its value of 1.
    QCOMPARE(h.fileBytes(), before);
    QCOMPARE(h.items().item(0).value, 1);
}

void TestEditorFlow::addNew() {
    WindowHarness h;
    h.realEditor = true;
    h.start();
    h.show();
    whenEditorOpens(this, [&](QDialog* dialog) {
        // The editor's parent is the main window that opened it.
        QCOMPARE(dialog->parentWidget(), h.window.get());
        dialog->findChild<QLineEdit*>(QStringLiteral("txtItemName"))
            ->setText(QStringLiteral("  new  "));
        dialog->findChild<QLineEdit*>(QStringLiteral("txtItemValue"))->setText(QStringLiteral("3"));
        dialog->findChild<QLineEdit*>(QStringLiteral("txtItemCopyFormat"))
            ->setText(QStringLiteral("000"));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    // Insert opens the editor for a new item, and the name typed with spaces around it is saved as
    // "new".
    h.key(Qt::Key_Insert);
    QCOMPARE(h.fileItems(),
             (QVector<NumberItem>{{QStringLiteral("new"), 3, QStringLiteral("000")}}));
}

QTEST_MAIN(TestEditorFlow)
#include "tst_editorflow.moc"
