#include "editor/ItemEditorDialog.h"

#include "editor/BackShape.h"
#include "editor/EditorTexts.h"
#include "desktop/KeyModifiers.h"
#include "desktop/Twips.h"
#include "desktop/WindowUtils.h"
#include "support/TextUtils.h"
#include "vba/Format.h"
#include "store/DataFile.h"
#include "store/ValueRule.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <limits>
#include <memory>

namespace tally {

namespace {

// The layout is kept in twips; positions round to the nearest pixel (only
// the label tops fall between pixels).
using desktop::twipsToPixels;

QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// A window icon that shows nothing: an empty QIcon would let the
// application's icon show through.
QIcon noIcon() {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

// A text as the data file's reader returns it: without the characters the
// file cannot hold, and trimmed.
QString storedText(const QString& typed) {
    return trimmedBlanks(withXmlCharactersOnly(typed));
}

bool isPlainF1(const QKeyEvent* key) {
    return key->key() == Qt::Key_F1 && !(key->modifiers() & desktop::CommandModifiers);
}

} // namespace

ItemEditorDialog::ItemEditorDialog(ItemEditorServices services, QWidget* owner)
    : QDialog(owner), m_services(std::move(services)) {
    Q_ASSERT(m_services.errorReporter && m_services.messageBox && m_services.readMe);
    buildControls();
    desktop::centerOnScreen(this);
    setWindowIcon(noIcon());
    openHistories();
}

ItemEditorDialog::~ItemEditorDialog() {
    // A dialog released without having been closed still keeps its histories.
    if (!m_historiesSaved)
        saveHistories();
}

void ItemEditorDialog::buildControls() {
    setObjectName(QStringLiteral("ItemEditorDialog"));
    setWindowTitle(editor::texts::caption());
    // A fixed tool window: small caption with a close button only, no
    // taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(6015), twipsToPixels(1995));

    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    // Created bottom to top: the band first, then the labels, then the
    // controls, so each is drawn over the one before.
    shpBack = new BackShape(this);
    shpBack->setObjectName(QStringLiteral("shpBack"));
    shpBack->setGeometry(twipsRect(-300, -120, 2235, 3975));

    const struct {
        QString text;
        int left, top;
    } labels[3] = {{editor::texts::nameLabel(), 180, 160},
                   {editor::texts::valueLabel(), 180, 580},
                   {editor::texts::formatLabel(), 180, 1000}};
    for (int i = 0; i < 3; ++i) {
        lblTag[i] = new QLabel(labels[i].text, this);
        lblTag[i]->setObjectName(QStringLiteral("lblTag%1").arg(i));
        lblTag[i]->move(twipsToPixels(labels[i].left), twipsToPixels(labels[i].top));
    }

    auto makeBox = [this](const QString& name, const QRect& geometry) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setGeometry(geometry);
        // The bound every name and copy format has wherever it enters; the
        // reader skips a longer one, so no text from the file is ever cut.
        box->setMaxLength(MaxItemTextLength);
        box->installEventFilter(this);
        return box;
    };
    auto makeButton = [this](const QString& name, const QString& text, const QString& tip,
                             const QRect& geometry) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setGeometry(geometry);
        button->setToolTip(tip);
        button->installEventFilter(this);
        return button;
    };

    txtItemName = makeBox(QStringLiteral("txtItemName"), twipsRect(1320, 120, 4035, 330));
    cmdItemNameHistory = makeButton(QStringLiteral("cmdItemNameHistory"), QStringLiteral("H!"),
                                    editor::texts::historyTip(), twipsRect(5460, 120, 435, 330));
    txtItemValue = makeBox(QStringLiteral("txtItemValue"), twipsRect(1320, 540, 4035, 330));
    cmdItemValueHistory = makeButton(QStringLiteral("cmdItemValueHistory"), QStringLiteral("H!"),
                                     editor::texts::historyTip(), twipsRect(5460, 540, 435, 330));
    txtItemCopyFormat =
        makeBox(QStringLiteral("txtItemCopyFormat"), twipsRect(1320, 960, 3495, 330));
    cmdPreviewCopyFormat = makeButton(QStringLiteral("cmdPreviewCopyFormat"), QStringLiteral("..."),
                                      editor::texts::previewTip(), twipsRect(4920, 960, 435, 330));
    cmdItemCopyFormatHistory =
        makeButton(QStringLiteral("cmdItemCopyFormatHistory"), QStringLiteral("H!"),
                   editor::texts::historyTip(), twipsRect(5460, 960, 435, 330));
    cmdOk = makeButton(QStringLiteral("cmdOk"), QStringLiteral("Ok"), QString(),
                       twipsRect(3000, 1440, 1395, 435));
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), editor::texts::cancelButton(), QString(),
                           twipsRect(4500, 1440, 1395, 435));
    cmdOk->setDefault(true);

    // Read aloud: each box by its label (the buddy also gives the label's
    // Alt key), each sign-captioned button by what it does.
    lblTag[0]->setBuddy(txtItemName);
    lblTag[1]->setBuddy(txtItemValue);
    lblTag[2]->setBuddy(txtItemCopyFormat);
    // Sized once they have their boxes: only then is the "&" an underline
    // rather than a character.
    for (QLabel* label : lblTag)
        label->adjustSize();
    const struct {
        QPushButton* button;
        QString name, description;
    } spoken[] = {
        {cmdItemNameHistory, editor::texts::nameHistoryName(), editor::texts::historyDescription()},
        {cmdItemValueHistory, editor::texts::valueHistoryName(),
         editor::texts::historyDescription()},
        {cmdItemCopyFormatHistory, editor::texts::formatHistoryName(),
         editor::texts::historyDescription()},
        {cmdPreviewCopyFormat, editor::texts::previewName(), editor::texts::previewDescription()},
    };
    for (const auto& s : spoken) {
        s.button->setAccessibleName(s.name);
        s.button->setAccessibleDescription(s.description);
    }

    QWidget* const tabOrder[] = {txtItemName,
                                 cmdItemNameHistory,
                                 txtItemValue,
                                 cmdItemValueHistory,
                                 txtItemCopyFormat,
                                 cmdPreviewCopyFormat,
                                 cmdItemCopyFormatHistory,
                                 cmdOk,
                                 cmdCancel};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(cmdOk, &QPushButton::clicked, this, &ItemEditorDialog::acceptInput);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPreviewCopyFormat, &QPushButton::clicked, this,
            &ItemEditorDialog::previewCopyFormat);
    connect(cmdItemNameHistory, &QPushButton::clicked, this,
            [this] { m_nameHistory.showPopup(txtItemName, cmdItemNameHistory); });
    connect(cmdItemValueHistory, &QPushButton::clicked, this,
            [this] { m_valueHistory.showPopup(txtItemValue, cmdItemValueHistory); });
    connect(cmdItemCopyFormatHistory, &QPushButton::clicked, this,
            [this] { m_copyFormatHistory.showPopup(txtItemCopyFormat, cmdItemCopyFormatHistory); });
}

void ItemEditorDialog::openHistories() {
    const QString& folder = m_services.historyDirectory;
    // A history that cannot be read simply starts empty, and its file is
    // left for the user rather than written over on closing.
    m_nameHistory.setFile(QString::fromUtf8(NameHistoryFile), folder);
    m_nameHistory.load();
    m_valueHistory.setFile(QString::fromUtf8(ValueHistoryFile), folder);
    m_valueHistory.load();
    m_copyFormatHistory.setFile(QString::fromUtf8(CopyFormatHistoryFile), folder);
    m_copyFormatHistory.load();
}

void ItemEditorDialog::saveHistories() {
    // A history that cannot be written costs only the remembered inputs; the
    // dialog must close regardless, and the previous file stays whole.
    (void)m_nameHistory.save();
    (void)m_valueHistory.save();
    (void)m_copyFormatHistory.save();
    m_historiesSaved = true;
}

void ItemEditorDialog::setItem(const NumberItem& item, bool newItem, bool focusName) {
    txtItemName->setText(item.name);
    txtItemValue->setText(decimalText(item.value));
    txtItemCopyFormat->setText(item.copyFormat);
    setWindowTitle(newItem ? editor::texts::addCaption() : editor::texts::editCaption());
    // Set before the dialog shows, so it opens with the focus in this box.
    QLineEdit* box = focusName ? txtItemName : txtItemValue;
    box->setFocus();
    desktop::selectAllText(box);
    m_accepted.reset();
}

void ItemEditorDialog::acceptInput() {
    const Result<qint32> value =
        parseItemValue(trimmedBlanks(txtItemValue->text()), m_services.locale);
    if (!value) {
        m_services.errorReporter->showError(value.error(), ErrorButtons::Ok,
                                            editor::texts::valueRefused());
        return;
    }

    const QString name = trimmedBlanks(txtItemName->text());
    if (name.isEmpty()) {
        m_services.messageBox->showMessage(this, editor::texts::emptyName(),
                                           desktop::MessageIcon::None);
        return;
    }

    // Kept the way the data file gives it back, so the item copies the same
    // now as after the next start.
    m_accepted = NumberItem{storedText(name), value.value(), storedText(txtItemCopyFormat->text())};

    m_nameHistory.add(txtItemName->text());
    m_valueHistory.add(txtItemValue->text());
    m_copyFormatHistory.add(txtItemCopyFormat->text());
    accept();
}

void ItemEditorDialog::previewCopyFormat() {
    const Result<qint32> value =
        parseItemValue(trimmedBlanks(txtItemValue->text()), m_services.locale);
    if (!value) {
        m_services.errorReporter->showError(value.error(), ErrorButtons::Ok,
                                            editor::texts::valueRefused());
        return;
    }
    const QString pattern = trimmedBlanks(txtItemCopyFormat->text());
    const Result<QString> rendered =
        m_services.renderCopyFormat
            ? m_services.renderCopyFormat(value.value(), pattern)
            : vba::FormatItemValue(value.value(), pattern, m_services.locale);
    if (!rendered)
        m_services.errorReporter->showError(rendered.error(), ErrorButtons::Ok,
                                            editor::texts::formatRefused());
    else
        m_services.messageBox->showMessage(this, rendered.value(),
                                           desktop::MessageIcon::Information);
    txtItemCopyFormat->setFocus();
    desktop::selectAllText(txtItemCopyFormat);
}

void ItemEditorDialog::done(int result) {
    saveHistories();
    QDialog::done(result);
}

void ItemEditorDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    desktop::paintWindowBackground(this, painter);
}

bool ItemEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Seen before the focused control; the key still goes on to it.
        if (isPlainF1(static_cast<QKeyEvent*>(event)))
            m_services.readMe->openReadMe();
        break;
    case QEvent::FocusIn:
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            desktop::selectAllText(box);
            // A click places the cursor after the focus arrives; select once
            // the click is through.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, [box] { desktop::selectAllText(box); });
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<NumberItem> runItemEditor(const ItemEditorServices& services, QWidget* owner,
                                        const NumberItem& item, bool newItem, bool focusName) {
    auto editor = std::make_unique<ItemEditorDialog>(services, owner);
    editor->setItem(item, newItem, focusName);
    editor->exec();
    return editor->acceptedItem();
}

} // namespace tally
