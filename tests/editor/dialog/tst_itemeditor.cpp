/*
 * Drives ItemEditorDialog end to end through real key presses, mouse clicks and the accessibility
 * layer. It checks the layout, tab and mnemonic focus, the validation done by OK, the three
 * history menus, the copy-format preview and F1 handling. Every test opens the dialog through
 * open(), which wires an ItemEditorServices bundle to the recording objects in m_desktop and to a
 * fresh temporary history directory. init clears those recordings before each test, and cleanup
 * destroys the dialog before the directory, so histories saved on destruction are written while
 * the directory still exists. History files are seeded and read back through HistoryList, so tests
 * compare entry lists rather than file bytes.
 */
#include "editor/HistoryList.h"
#include "editor/ItemEditorDialog.h"
#include "fakes/FakeDesktop.h"
#include "support/TextUtils.h"
#include "store/DataFile.h"
#include "helpers/FileBytes.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace tally;
using namespace Qt::StringLiterals;

namespace {

// The dialog must pass exactly these texts: the first to the error reporter for a refused value,
// the second to the message box for a blank name.
const QString kValueRefused = u"Неверное значение элемента."_s;
const QString kEmptyName = u"Имя элемента не может быть пустым."_s;
// File names of the name, value and copy-format histories. Their index here is the history number
// 0, 1 or 2 used by every helper below.
const QString kFiles[3] = {u"Item Name History.DAT"_s, u"Item Value History.DAT"_s,
                           u"Item Copy Format History.DAT"_s};

// The starting item of an edit, so that every change the dialog makes shows.
NumberItem editedItem() {
    // The value 3 and these strings differ from every test input, so a box the dialog failed to
    // fill, or an item it failed to change, shows up.
    return NumberItem{u"old name"_s, 3, u"old format"_s};
}

// Records the keys that reach a widget.
struct KeySpy : QObject {
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* e) override {
        // Only key presses are recorded, and returning false passes every event on to the widget
        // unchanged.
        if (e->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

} // namespace

class TestItemEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // These recorders outlive every dialog and the dialog is given pointers into them, so init
    // clears their call lists instead of recreating them.
    fakes::FakeDesktop m_desktop;
    NumberItem m_item;
    // Reset in cleanup, or mid-test, before m_dir goes, because destroying the dialog may write
    // history files.
    std::unique_ptr<ItemEditorDialog> m_dialog;
    // When set, stands in for the copy-format engine in the preview.
    std::function<Result<QString>(qint32, const QString&)> m_render;

    QString historyPath(int i) const { return m_dir->filePath(kFiles[i]); }

    // Loads a fresh HistoryList from disk on each call, so the result shows only what has been
    // saved, not what the dialog holds in memory.
    QStringList savedHistory(int i) const {
        HistoryList h;
        h.setFile(kFiles[i], m_dir->path());
        h.load();
        return h.entries();
    }

    void seedHistory(int i, const QStringList& newestFirst) const {
        HistoryList h;
        h.setFile(kFiles[i], m_dir->path());
        QVERIFY(h.load());
        // add puts each entry at the front, as the OK test's expected {value, "older"} shows, so
        // walking the list backwards leaves the saved history in the given newest-first order.
        for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
            h.add(*it);
        // A failing QVERIFY in a void helper only returns from the helper; the failure is still
        // recorded, but the calling test goes on.
        QVERIFY(h.save().ok());
    }

    // Builds the dialog as the main window does and shows it.
    void open(bool newItem, bool titleClicked) {
        ItemEditorServices services;
        services.errorReporter = &m_desktop.errorReporter;
        services.messageBox = &m_desktop.messageBox;
        services.readMe = &m_desktop.readMe;
        services.historyDirectory = m_dir->path();
        services.locale = vba::LocaleProfile::enUS();
        services.renderCopyFormat = m_render;
        m_dialog = std::make_unique<ItemEditorDialog>(services);
        // setItem comes before open because its two flags decide the caption, the box texts and
        // which box gets the first focus.
        m_dialog->setItem(m_item, newItem, titleClicked);
        m_dialog->open();
        // Waiting until the window is active makes the focus checks reliable, because keyboard
        // focus exists only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    }

    // A missing object name aborts the run at once, since every later step would dereference a
    // null widget.
    template <typename T = QWidget> T* child(const char* name) const {
        T* w = m_dialog->findChild<T*>(QString::fromUtf8(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }

    void setBoxes(const QString& name, const QString& value, const QString& format) {
        box("txtItemName")->setText(name);
        box("txtItemValue")->setText(value);
        box("txtItemCopyFormat")->setText(format);
    }

private Q_SLOTS:
    // Test mode redirects QStandardPaths locations to test-only directories, so nothing resolved
    // through them touches the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_desktop.errorReporter.calls.clear();
        m_desktop.messageBox.calls.clear();
        m_desktop.readMe.opens = 0;
        m_item = editedItem();
        m_render = nullptr;
    }
    void cleanup() {
        m_dialog.reset();
        m_dir.reset();
    }

    // A name or copy format typed or pasted stops at the length every other
    // way in takes too.
    void boxesTakeNoMoreThanTheLengthBound() {
        open(true, true);
        for (const char* name : {"txtItemName", "txtItemCopyFormat"}) {
            // The text is ten characters over MaxItemTextLength and arrives through setText, so
            // the bound must hold for programmatic input as well as for typing.
            box(name)->setText(QString(tally::MaxItemTextLength + 10, u'x'));
            QCOMPARE(box(name)->text().size(), tally::MaxItemTextLength);
        }
    }

    void setItemFillsBoxesCaptionAndFocus_data() {
        QTest::addColumn<bool>("newItem");
        QTest::addColumn<bool>("titleClicked");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focused");
        QTest::newRow("add") << true << true << u"Добавление элемента"_s << u"txtItemName"_s;
        QTest::newRow("edit, value clicked")
            << false << false << u"Редактирование элемента"_s << u"txtItemValue"_s;
        QTest::newRow("edit, name clicked")
            << false << true << u"Редактирование элемента"_s << u"txtItemName"_s;
    }
    void setItemFillsBoxesCaptionAndFocus() {
        QFETCH(bool, newItem);
        QFETCH(bool, titleClicked);
        QFETCH(QString, caption);
        QFETCH(QString, focused);
        // A new item starts from a default NumberItem, which is why its value box is expected to
        // read "0".
        m_item = newItem ? NumberItem{} : editedItem();
        open(newItem, titleClicked);

        QCOMPARE(m_dialog->windowTitle(), caption);
        QCOMPARE(box("txtItemName")->text(), m_item.name);
        QCOMPARE(box("txtItemValue")->text(), newItem ? u"0"_s : u"3"_s);
        QCOMPARE(box("txtItemCopyFormat")->text(), m_item.copyFormat);
        // Nothing counts as accepted until OK succeeds.
        QVERIFY(!m_dialog->acceptedItem());

        // The focus is in its box, whole text selected, as the dialog appears.
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        auto* focusedBox = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Comparing the selection to the whole text shows that the entire contents were selected,
        // not just part of them.
        QCOMPARE(focusedBox->selectedText(), focusedBox->text());
    }

    void layoutAtNinetySixDpi() {
        open(true, true);
        // Fixed pixel size at 96 DPI; minimum size equal to maximum size means the dialog cannot
        // be resized.
        QCOMPARE(m_dialog->size(), QSize(401, 133));
        QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
        const Qt::WindowFlags flags = m_dialog->windowFlags();
        // Masking with WindowType_Mask separates the window type from the hint flags tested on the
        // next lines.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The desktop's face, not one a Linux desktop may lack.
        QCOMPARE(m_dialog->font().family(), QApplication::font().family());
        QCOMPARE(m_dialog->font().pointSize(), 9);

        const struct {
            const char* name;
            QRect geometry;
            const char* text;
            const char* tip;
        } controls[] = {
            {"txtItemName", {88, 8, 269, 22}, nullptr, ""},
            {"cmdItemNameHistory", {364, 8, 29, 22}, "H!", " История "},
            {"txtItemValue", {88, 36, 269, 22}, nullptr, ""},
            {"cmdItemValueHistory", {364, 36, 29, 22}, "H!", " История "},
            {"txtItemCopyFormat", {88, 64, 233, 22}, nullptr, ""},
            {"cmdPreviewCopyFormat", {328, 64, 29, 22}, "...", " Предпросмотр "},
            {"cmdItemCopyFormatHistory", {364, 64, 29, 22}, "H!", " История "},
            {"cmdOk", {200, 96, 93, 29}, "Ok", ""},
            {"cmdCancel", {300, 96, 93, 29}, "Отмена", ""},
            {"shpBack", {-20, -8, 149, 265}, nullptr, ""},
        };
        for (const auto& c : controls) {
            // Every control is fetched as a plain QWidget for its geometry and tooltip; the cast
            // to a button is made only for rows that give a caption.
            QWidget* w = child(c.name);
            QCOMPARE(w->geometry(), c.geometry);
            QCOMPARE(w->toolTip(), QString::fromUtf8(c.tip));
            if (c.text)
                QCOMPARE(qobject_cast<QPushButton*>(w)->text(), QString::fromUtf8(c.text));
        }
        QVERIFY(child<QPushButton>("cmdOk")->isDefault());

        // The labels size themselves to their text from their design place.
        const struct {
            const char* name;
            QPoint at;
            const char* text;
        } labels[] = {{"lblTag0", {12, 11}, "&Название:"},
                      {"lblTag1", {12, 39}, "&Значение:"},
                      {"lblTag2", {12, 67}, "&Формат:"}};
        for (const auto& l : labels) {
            auto* label = child<QLabel>(l.name);
            QCOMPARE(label->pos(), l.at);
            QCOMPARE(label->text(), QString::fromUtf8(l.text));
            // A label whose size equals its sizeHint has been fitted to its text.
            QCOMPARE(label->size(), label->sizeHint());
        }

        // The band lies under the labels and controls; of its border only the
        // right edge is inside the window.
        const QImage shot = m_dialog->grab().toImage();
        const QColor face = m_dialog->palette().color(QPalette::Button);
        const QColor border = m_dialog->palette().color(QPalette::WindowText);
        QCOMPARE(shot.pixelColor(5, 120), face);
        // shpBack starts at x -20 and is 149 wide, so its right edge is pixel -20 + 149 - 1 = 128.
        // Pixels 127 and 129 not matching the border colour make that edge one pixel wide.
        QCOMPARE(shot.pixelColor(128, 120), border);
        QVERIFY(shot.pixelColor(127, 120) != border);
        QVERIFY(shot.pixelColor(129, 120) != border);
        // The band starts at -20, -8, so its top and left edges fall outside the window, and
        // pixels on row 0 and column 0 show the button face, not the border.
        QCOMPARE(shot.pixelColor(5, 0), face);
        QCOMPARE(shot.pixelColor(0, 120), face);
    }

    void tabVisitsControlsInOrder() {
        open(true, true);
        const QStringList expected = {u"cmdItemNameHistory"_s,
                                      u"txtItemValue"_s,
                                      u"cmdItemValueHistory"_s,
                                      u"txtItemCopyFormat"_s,
                                      u"cmdPreviewCopyFormat"_s,
                                      u"cmdItemCopyFormatHistory"_s,
                                      u"cmdOk"_s,
                                      u"cmdCancel"_s,
                                      u"txtItemName"_s};
        // Non-empty texts make the selected-text check on each visited box meaningful, because an
        // empty box would pass trivially.
        setBoxes(u"n"_s, u"5"_s, u"f"_s);
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            // open(true, true) puts the first focus on txtItemName, so nine Tab presses visit
            // every control and wrap back to it, checking the whole cycle.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
            if (auto* b = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                QCOMPARE(b->selectedText(), b->text());
        }
        QCOMPARE(visited, expected);
    }

    // What a screen reader says for each control, and the label of each box:
    // its spoken name, the labelled-by relation and its Alt key.
    void controlsAreNamedInWords() {
        open(false, true);
        const struct {
            const char* control;
            const char* name;
            const char* label; // the label naming a box
            bool described;    // a sign-captioned button says what it does
        } controls[] = {
            {"txtItemName", "Название:", "lblTag0", false},
            {"cmdItemNameHistory", "История названий", nullptr, true},
            {"txtItemValue", "Значение:", "lblTag1", false},
            {"cmdItemValueHistory", "История значений", nullptr, true},
            {"txtItemCopyFormat", "Формат:", "lblTag2", false},
            {"cmdPreviewCopyFormat", "Предпросмотр", nullptr, true},
            {"cmdItemCopyFormatHistory", "История форматов", nullptr, true},
            {"cmdOk", "Ok", nullptr, false},
            {"cmdCancel", "Отмена", nullptr, false},
        };
        for (const auto& c : controls) {
            QWidget* w = child(c.control);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), QString::fromUtf8(c.name));
            if (c.described)
                QVERIFY2(!face->text(QAccessible::Description).trimmed().isEmpty(), c.control);
            if (!c.label)
                continue;
            auto* label = child<QLabel>(c.label);
            // The buddy is what makes the label's Alt key move the focus into its box.
            QCOMPARE(label->buddy(), w);
            const auto labelledBy = face->relations(QAccessible::Label);
            // Exactly one Label relation is allowed, and it must point back at the same label.
            QCOMPARE(labelledBy.size(), 1);
            QCOMPARE(labelledBy.first().first->object(), label);
        }
    }

    void altKeyOfALabelMovesIntoItsBox_data() {
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("target");
        // Each letter is the one after the ampersand in the matching label's text.
        QTest::newRow("Alt+Н") << int(u'Н') << u"txtItemName"_s;
        QTest::newRow("Alt+З") << int(u'З') << u"txtItemValue"_s;
        QTest::newRow("Alt+Ф") << int(u'Ф') << u"txtItemCopyFormat"_s;
    }
    void altKeyOfALabelMovesIntoItsBox() {
        QFETCH(int, letter);
        QFETCH(QString, target);
        open(false, false);
        // Start from the Cancel button, away from every box.
        child("cmdCancel")->setFocus();
        // Qt's key code of a letter is its capital; the typed text is small.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(letter),
                            QString(QChar(letter)).toLower(), Qt::AltModifier);
        // The focus must jump from the Cancel button straight into the labelled box.
        QCOMPARE(QApplication::focusWidget()->objectName(), target);
    }

    void clickIntoABoxSelectsItsText() {
        open(true, true);
        setBoxes(u"n"_s, u"12345"_s, u"fmt"_s);
        QLineEdit* value = box("txtItemValue");
        // The click lands near the left edge at half the height. QTRY waits, because the selection
        // may be applied on a later pass of the event loop.
        QTest::mouseClick(value, Qt::LeftButton, {}, QPoint(5, value->height() / 2));
        QTRY_COMPARE(value->selectedText(), u"12345"_s);
    }

    void okChecksValueThenName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("reports");  // error reporter calls
        QTest::addColumn<int>("messages"); // message box calls
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<int>("itemValue");
        QTest::addColumn<QString>("itemFormat");

        // Outer blanks are trimmed from all three texts before they reach the item; "  15  "
        // parses to 15.
        QTest::newRow("valid, outer blanks trimmed") << u"  Box  "_s << u"  15  "_s << u" 0 "_s
                                                     << true << 0 << 0 << u"Box"_s << 15 << u"0"_s;
        // 2147483647 is the largest qint32, so the upper bound of the value must be accepted; an
        // empty format stays empty.
        QTest::newRow("largest value") << u"n"_s << u"2147483647"_s << QString() << true << 0 << 0
                                       << u"n"_s << 2147483647 << QString();
        // A valid value with a blank name gives one message box and no error report, showing that
        // the name is checked only after the value passes.
        QTest::newRow("blank name")
            << u" \t "_s << u"15"_s << u"f"_s << false << 0 << 1 << QString() << 15 << QString();
        // With both a bad value and a blank name, only the value error is reported; the check
        // stops at the value.
        QTest::newRow("bad value and blank name")
            << u""_s << u"abc"_s << u"f"_s << false << 1 << 0 << u"old name"_s << 3 << QString();
        QTest::newRow("negative value")
            << u"n"_s << u"-1"_s << u"f"_s << false << 1 << 0 << u"old name"_s << 3 << QString();
        QTest::newRow("empty value")
            << u"n"_s << u"   "_s << u"f"_s << false << 1 << 0 << u"old name"_s << 3 << QString();
    }
    void okChecksValueThenName() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(bool, accepted);
        QFETCH(int, reports);
        QFETCH(int, messages);
        QFETCH(QString, itemName);
        QFETCH(int, itemValue);
        QFETCH(QString, itemFormat);
        // Seeding the value history with "older" lets the accepted case show the new value being
        // placed ahead of it.
        seedHistory(1, {u"older"_s});
        open(false, true);
        setBoxes(name, value, format);
        // Return in a line edit triggers cmdOk, the dialog's default button.
        QTest::keyClick(box("txtItemName"), Qt::Key_Return);

        QCOMPARE(m_dialog->acceptedItem().has_value(), accepted);
        // An accepted OK hides the dialog; a refused one leaves it shown.
        QCOMPARE(m_dialog->isVisible(), !accepted);
        if (accepted)
            QCOMPARE(*m_dialog->acceptedItem(), (NumberItem{itemName, itemValue, itemFormat}));
        QCOMPARE(m_desktop.errorReporter.calls.size(), reports);
        QCOMPARE(m_desktop.messageBox.calls.size(), messages);
        if (reports) {
            QCOMPARE(m_desktop.errorReporter.calls.first().buttons, ErrorButtons::Ok);
            QCOMPARE(m_desktop.errorReporter.calls.first().message, kValueRefused);
            QVERIFY(!m_desktop.errorReporter.calls.first().error.description.isEmpty());
            // Only the "-1" row pins the exact error; the other refusals only need a non-empty
            // description.
            if (value == u"-1"_s)
                QCOMPARE(m_desktop.errorReporter.calls.first().error, err::negativeValue());
        }
        if (messages) {
            QCOMPARE(m_desktop.messageBox.calls.first().text, kEmptyName);
            QCOMPARE(m_desktop.messageBox.calls.first().icon, desktop::MessageIcon::None);
            QCOMPARE(m_desktop.messageBox.calls.first().buttons,
                     QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        if (!accepted) {
            // A refused OK keeps the dialog open with the focus where it was.
            QCOMPARE(QApplication::focusWidget(), box("txtItemName"));
            return;
        }
        // The histories get the texts as typed, newest first.
        QCOMPARE(savedHistory(0).value(0), name);
        QCOMPARE(savedHistory(1), (QStringList{value, u"older"_s}));
        // An empty format is not added to its history, so the list stays empty.
        QCOMPARE(savedHistory(2), format.isEmpty() ? QStringList{} : QStringList{format});
    }

    void closingWithoutOkSavesHistoriesUnchanged_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("frame close button") << 2;
        QTest::newRow("released while open") << 3;
    }
    void closingWithoutOkSavesHistoriesUnchanged() {
        QFETCH(int, way);
        const QStringList seeded[3] = {{u"name 1"_s, u"name 2"_s}, {u"7"_s}, {u"0.00"_s}};
        for (int i = 0; i < 3; ++i)
            seedHistory(i, seeded[i]);
        open(false, false);

        // A refused OK first: nothing is accepted by it.
        setBoxes(u"  "_s, u"42"_s, u"new format"_s);
        // The blank name makes OK refuse. The typed "42" and "new format" must not reach the
        // histories, as the checks at the end show.
        QTest::mouseClick(child("cmdOk"), Qt::LeftButton);
        QVERIFY(m_dialog->isVisible());
        // The files go away so that only a save on closing can bring them back.
        for (const QString& f : kFiles)
            QVERIFY(QFile::remove(m_dir->filePath(f)));

        // Each way of closing must rewrite the deleted files with exactly the seeded lists.
        switch (way) {
        case 0:
            QTest::mouseClick(child("cmdCancel"), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(box("txtItemValue"), Qt::Key_Escape);
            break;
        case 2:
            // close() returns true only when the dialog accepts the close event, which is what the
            // frame's close button would ask for.
            QVERIFY(m_dialog->close());
            break;
        case 3:
            // Destroying the dialog while it is still open leaves m_dialog null, which is why the
            // checks below test the pointer first.
            m_dialog.reset();
            break;
        }
        QVERIFY(!m_dialog || !m_dialog->isVisible());
        QVERIFY(!m_dialog || !m_dialog->acceptedItem());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(savedHistory(i), seeded[i]);
    }

    // The item OK gives is the one the data file gives back after a restart,
    // so the copy made now and the copy made after the next start agree.
    void okGivesTheTextsTheFileGivesBack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("outer blanks") << u" \t Box \u00A0"_s << u"  \"No \"0  "_s;
        QTest::newRow("line breaks around") << u"\r\nBox\n"_s << u"\n0.00\r\n"_s;
        QTest::newRow("inner blanks kept") << u"a  b"_s << u"0 \t 0"_s;
        QTest::newRow("control characters") << u"a\u0001b"_s << u"\u0007 0 \u0008"_s;
        // Lone surrogates and control characters must come out of the round trip unchanged from
        // what OK produced.
        QTest::newRow("lone surrogate") << u"x"_s + QChar(0xD800) << QChar(0xDC00) + u"0"_s;
    }
    void okGivesTheTextsTheFileGivesBack() {
        QFETCH(QString, name);
        QFETCH(QString, format);
        open(true, true);
        setBoxes(name, u"7"_s, format);
        QTest::keyClick(box("txtItemName"), Qt::Key_Return);
        QVERIFY(m_dialog->acceptedItem());
        const NumberItem accepted = *m_dialog->acceptedItem();

        // Serializing the accepted item and parsing it back with the same locale must give an
        // equal item.
        const Result<QVector<NumberItem>> back =
            parseDataDocument(serializeDataDocument({accepted}), vba::LocaleProfile::enUS());
        QVERIFY(back.ok());
        QCOMPARE(back.value().size(), 1);
        QCOMPARE(back.value().first(), accepted);
        // Characters not allowed in XML are removed first and the blanks trimmed afterwards, so
        // blanks left bare by a removed control character are trimmed as well.
        QCOMPARE(accepted.copyFormat, trimmedBlanks(withXmlCharactersOnly(format)));
        // The histories keep exactly what was typed.
        QCOMPARE(savedHistory(2).value(0), format);
    }

    void unreadableHistoryDoesNotStopTheDialogAndIsKept_data() {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<bool>("ok");
        QTest::newRow("damaged, OK") << false << true;
        QTest::newRow("damaged, Cancel") << false << false;
        // Read the ordinary way, a named pipe hangs the dialog before it shows.
        QTest::newRow("named pipe, OK") << true << true;
        QTest::newRow("named pipe, Cancel") << true << false;
    }
    void unreadableHistoryDoesNotStopTheDialogAndIsKept() {
        QFETCH(bool, pipe);
        QFETCH(bool, ok);
        // Bytes that HistoryList cannot read as a history; after the dialog closes, the file must
        // still hold them byte for byte.
        const QByteArray damaged = "\x01 not a history";
        if (pipe) {
            // mkfifo returns 0 on success; the pipe takes the name history's path with owner-only
            // permissions.
            QCOMPARE(::mkfifo(QFile::encodeName(historyPath(0)).constData(), 0600), 0);
        } else {
            QFile f(historyPath(0));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(damaged);
            f.close();
        }
        open(true, true);
        setBoxes(u"fresh"_s, u"1"_s, QString());
        if (ok)
            QTest::keyClick(box("txtItemName"), Qt::Key_Return);
        else
            QTest::mouseClick(child("cmdCancel"), Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->acceptedItem().has_value(), ok);

        // The unreadable file is as it was; the readable histories are saved.
        if (pipe) {
            struct stat info {};
            // lstat examines the path itself, so S_ISFIFO proves that the dialog left the pipe in
            // place rather than replacing it with a regular file.
            QCOMPARE(::lstat(QFile::encodeName(historyPath(0)).constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
        } else {
            QCOMPARE(tally::testing::readBytes(historyPath(0)), damaged);
        }
        // The value history holds "1" after OK. After Cancel it is empty, yet its file exists,
        // because the readable histories are saved on either way out.
        QCOMPARE(savedHistory(1), ok ? QStringList{u"1"_s} : QStringList{});
        QVERIFY(QFile::exists(historyPath(1)));
    }

    void previewShowsTheRenderedValue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("refused"); // the renderer refuses the pattern
        QTest::addColumn<QString>("shown");
        // These rows leave m_render null, so the dialog's own rendering is used: the pattern "0"
        // shows 7 as "7", and an empty pattern shows the value as typed.
        QTest::newRow("pattern with outer blanks") << u" 7 "_s << u" 0 "_s << false << u"7"_s;
        QTest::newRow("empty pattern") << u"123"_s << QString() << false << u"123"_s;
        QTest::newRow("refused pattern") << u"7"_s << u" bad "_s << true << QString();
    }
    void previewShowsTheRenderedValue() {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        QStringList rendered;
        if (refused) {
            // Records each call as "value|pattern" and refuses every pattern. rendered is captured
            // by reference, so it must still exist whenever the preview runs.
            m_render = [&](qint32 v, const QString& pattern) -> Result<QString> {
                rendered << QString::number(v) + u'|' + pattern;
                return err::invalidProcedureCall();
            };
        }
        seedHistory(2, {u"kept"_s});
        open(false, true);
        setBoxes(u"n"_s, value, format);

        QWidget* preview = child("cmdPreviewCopyFormat");
        preview->setFocus();
        // Space on the focused push button clicks it, just as a user would.
        QTest::keyClick(preview, Qt::Key_Space);

        if (refused) {
            // The engine got the parsed value and the pattern without its blanks.
            QCOMPARE(rendered, QStringList{u"7|bad"_s});
            QCOMPARE(m_desktop.errorReporter.calls.size(), 1);
            QCOMPARE(m_desktop.errorReporter.calls.first().buttons, ErrorButtons::Ok);
            QCOMPARE(m_desktop.errorReporter.calls.first().message, u"Ошибка в формате."_s);
            QCOMPARE(m_desktop.errorReporter.calls.first().error, err::invalidProcedureCall());
            QVERIFY(m_desktop.messageBox.calls.isEmpty());
        } else {
            QCOMPARE(m_desktop.messageBox.calls.size(), 1);
            QCOMPARE(m_desktop.messageBox.calls.first().text, shown);
            QCOMPARE(m_desktop.messageBox.calls.first().icon, desktop::MessageIcon::Information);
            QCOMPARE(m_desktop.messageBox.calls.first().buttons,
                     QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(m_desktop.errorReporter.calls.isEmpty());
        }
        // After the preview, the focus returns to the copy-format box with its whole text
        // selected, blanks included, and the text itself unchanged.
        QCOMPARE(QApplication::focusWidget(), box("txtItemCopyFormat"));
        QCOMPARE(box("txtItemCopyFormat")->selectedText(), format);
        QCOMPARE(box("txtItemCopyFormat")->text(), format);
        QVERIFY(m_dialog->isVisible());

        // Nothing is accepted and the histories do not change.
        QVERIFY(!m_dialog->acceptedItem());
        // reject closes without accepting. The value history was never seeded and nothing was
        // accepted, so it must stay empty.
        m_dialog->reject();
        QVERIFY(!m_dialog->acceptedItem());
        QCOMPARE(savedHistory(2), QStringList{u"kept"_s});
        QVERIFY(savedHistory(1).isEmpty());
    }

    void previewWithBadValueRendersNothing() {
        open(false, true);
        // "x7" is not a number, so the value error is raised before anything is rendered, and the
        // focus stays on the preview button.
        setBoxes(u"n"_s, u"x7"_s, u"0"_s);
        QWidget* preview = child("cmdPreviewCopyFormat");
        preview->setFocus();
        QTest::keyClick(preview, Qt::Key_Space);

        QCOMPARE(m_desktop.errorReporter.calls.size(), 1);
        QCOMPARE(m_desktop.errorReporter.calls.first().buttons, ErrorButtons::Ok);
        QCOMPARE(m_desktop.errorReporter.calls.first().message, kValueRefused);
        QVERIFY(m_desktop.messageBox.calls.isEmpty());
        QCOMPARE(QApplication::focusWidget(), preview);
        QVERIFY(!m_dialog->acceptedItem());
    }

    void f1OpensTheReadMeAndGoesOn_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("opens");
        QTest::newRow("plain") << int(Qt::NoModifier) << 1;
        // The keypad flag alone still counts as plain F1, while Shift, Ctrl or Alt each stop the
        // ReadMe from opening.
        QTest::newRow("keypad flag only") << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << 0;
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << 0;
        QTest::newRow("Alt") << int(Qt::AltModifier) << 0;
    }
    void f1OpensTheReadMeAndGoesOn() {
        QFETCH(int, modifiers);
        QFETCH(int, opens);
        open(true, true);
        // A line edit and a push button are both tried, because each kind of focused widget gets
        // the key by its own path.
        for (const char* focused : {"txtItemName", "cmdOk"}) {
            QWidget* w = child(focused);
            w->setFocus();
            KeySpy spy;
            w->installEventFilter(&spy);
            m_desktop.readMe.opens = 0;
            QTest::keyClick(w, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
            QCOMPARE(m_desktop.readMe.opens, opens);
            // The focused widget still receives F1 exactly once, so the dialog opens the ReadMe
            // without taking the key away.
            QCOMPARE(spy.keys.count(Qt::Key_F1), 1);
            QVERIFY(m_dialog->isVisible());
        }
    }

    void historyButtonPutsThePickInTheBox_data() {
        QTest::addColumn<int>("history");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::newRow("name") << 0 << u"cmdItemNameHistory"_s << u"txtItemName"_s;
        QTest::newRow("value") << 1 << u"cmdItemValueHistory"_s << u"txtItemValue"_s;
        QTest::newRow("copy format")
            << 2 << u"cmdItemCopyFormatHistory"_s << u"txtItemCopyFormat"_s;
    }
    void historyButtonPutsThePickInTheBox() {
        QFETCH(int, history);
        QFETCH(QString, button);
        QFETCH(QString, target);
        // The second entry has a leading space and a trailing tab, to show that the pick goes into
        // the box without trimming.
        seedHistory(history, {u"newest"_s, u" second\t"_s});
        open(false, true);
        const QString otherBoxes[3] = {box("txtItemName")->text(), box("txtItemValue")->text(),
                                       box("txtItemCopyFormat")->text()};

        QStringList offered;
        // A zero-delay timer queued before the click runs on a later pass of the event loop, by
        // which time the history menu is the active popup. It records each action's data and
        // triggers the second entry.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                offered << a->data().toString();
            menu->actions().at(1)->trigger();
            menu->close();
        });
        QTest::mouseClick(m_dialog->findChild<QWidget*>(button), Qt::LeftButton);

        // The menu must offer the saved entries newest first, exactly as seeded.
        QCOMPARE(offered, (QStringList{u"newest"_s, u" second\t"_s}));
        QCOMPARE(m_dialog->findChild<QLineEdit*>(target)->text(), u" second\t"_s);
        // The other boxes keep their texts.
        const char* names[3] = {"txtItemName", "txtItemValue", "txtItemCopyFormat"};
        // Picking from one history must not alter the other two boxes.
        for (int i = 0; i < 3; ++i)
            if (i != history)
                QCOMPARE(box(names[i])->text(), otherBoxes[i]);
    }
};

// QTEST_MAIN creates the full QApplication that widgets, focus and popups need.
QTEST_MAIN(TestItemEditor)
#include "tst_itemeditor.moc"
