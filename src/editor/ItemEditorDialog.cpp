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

#include <QApplication>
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

struct TwipsRect {
    int left, top, width, height;
    QRect pixels() const {
        return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                twipsToPixels(height)};
    }
};

// Where every piece of the dialog sits, in twips.
namespace place {
constexpr int WindowWidth = 6015;
constexpr int WindowHeight = 1995;
constexpr int FontPointSize = 9;
// The band along the left side reaches past the window's edges, so only its
// right border shows.
constexpr TwipsRect BackShape{-300, -120, 2235, 3975};
// The labels take their size from their text.
constexpr int LabelLeft = 180;
constexpr int LabelTops[3] = {160, 580, 1000};
constexpr TwipsRect NameEdit{1320, 120, 4035, 330};
constexpr TwipsRect NameHistoryButton{5460, 120, 435, 330};
constexpr TwipsRect ValueEdit{1320, 540, 4035, 330};
constexpr TwipsRect ValueHistoryButton{5460, 540, 435, 330};
constexpr TwipsRect CopyFormatEdit{1320, 960, 3495, 330};
constexpr TwipsRect PreviewButton{4920, 960, 435, 330};
constexpr TwipsRect CopyFormatHistoryButton{5460, 960, 435, 330};
constexpr TwipsRect OkButton{3000, 1440, 1395, 435};
constexpr TwipsRect CancelButton{4500, 1440, 1395, 435};
} // namespace place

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
    setWindowTitle(QString::fromUtf8(editor::texts::Caption));
    // A fixed tool window: small caption with a close button only, no
    // taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(place::WindowWidth), twipsToPixels(place::WindowHeight));

    // The desktop's own face; the size stays at the one the fixed layout was
    // measured for, so every text fits its box.
    QFont font = QApplication::font();
    font.setPointSize(place::FontPointSize);
    setFont(font);

    createControls();
    describeControls();
    connectControls();
}

void ItemEditorDialog::createControls() {
    // Created bottom to top: the band first, then the labels, then the
    // controls, so each is drawn over the one before.
    m_backShape = new BackShape(this);
    m_backShape->setObjectName(QStringLiteral("shpBack"));
    m_backShape->setGeometry(place::BackShape.pixels());

    const QString labels[3] = {QString::fromUtf8(editor::texts::NameLabel), QString::fromUtf8(editor::texts::ValueLabel),
                               QString::fromUtf8(editor::texts::FormatLabel)};
    for (int i = 0; i < 3; ++i) {
        m_tagLabel[i] = new QLabel(labels[i], this);
        m_tagLabel[i]->setObjectName(QStringLiteral("lblTag%1").arg(i));
        m_tagLabel[i]->move(twipsToPixels(place::LabelLeft), twipsToPixels(place::LabelTops[i]));
    }

    auto makeBox = [this](const QString& name, const TwipsRect& at) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setGeometry(at.pixels());
        // The bound every name and copy format has wherever it enters; the
        // reader skips a longer one, so no text from the file is ever cut.
        box->setMaxLength(MaxItemTextLength);
        box->installEventFilter(this);
        return box;
    };
    auto makeButton = [this](const QString& name, const QString& text, const QString& tip,
                             const TwipsRect& at) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setGeometry(at.pixels());
        button->setToolTip(tip);
        button->installEventFilter(this);
        return button;
    };

    const QString history = QStringLiteral("H!");
    m_nameEdit = makeBox(QStringLiteral("txtItemName"), place::NameEdit);
    m_nameHistoryButton = makeButton(QStringLiteral("cmdItemNameHistory"), history,
                                     QString::fromUtf8(editor::texts::HistoryTip), place::NameHistoryButton);
    m_valueEdit = makeBox(QStringLiteral("txtItemValue"), place::ValueEdit);
    m_valueHistoryButton = makeButton(QStringLiteral("cmdItemValueHistory"), history,
                                      QString::fromUtf8(editor::texts::HistoryTip), place::ValueHistoryButton);
    m_copyFormatEdit = makeBox(QStringLiteral("txtItemCopyFormat"), place::CopyFormatEdit);
    m_previewButton = makeButton(QStringLiteral("cmdPreviewCopyFormat"), QStringLiteral("..."),
                                 QString::fromUtf8(editor::texts::PreviewTip), place::PreviewButton);
    m_copyFormatHistoryButton =
        makeButton(QStringLiteral("cmdItemCopyFormatHistory"), history,
                   QString::fromUtf8(editor::texts::HistoryTip), place::CopyFormatHistoryButton);
    m_okButton =
        makeButton(QStringLiteral("cmdOk"), QStringLiteral("Ok"), QString(), place::OkButton);
    m_cancelButton = makeButton(QStringLiteral("cmdCancel"), QString::fromUtf8(editor::texts::CancelButton),
                                QString(), place::CancelButton);
    m_okButton->setDefault(true);
}

void ItemEditorDialog::describeControls() {
    // Read aloud: each box by its label (the buddy also gives the label's
    // Alt key), each sign-captioned button by what it does.
    m_tagLabel[0]->setBuddy(m_nameEdit);
    m_tagLabel[1]->setBuddy(m_valueEdit);
    m_tagLabel[2]->setBuddy(m_copyFormatEdit);
    // Sized once they have their boxes: only then is the "&" an underline
    // rather than a character.
    for (QLabel* label : m_tagLabel)
        label->adjustSize();
    const struct {
        QPushButton* button;
        QString name, description;
    } spoken[] = {
        {m_nameHistoryButton, QString::fromUtf8(editor::texts::NameHistoryName), QString::fromUtf8(editor::texts::HistoryDescription)},
        {m_valueHistoryButton, QString::fromUtf8(editor::texts::ValueHistoryName),
         QString::fromUtf8(editor::texts::HistoryDescription)},
        {m_copyFormatHistoryButton, QString::fromUtf8(editor::texts::FormatHistoryName),
         QString::fromUtf8(editor::texts::HistoryDescription)},
        {m_previewButton, QString::fromUtf8(editor::texts::PreviewName), QString::fromUtf8(editor::texts::PreviewDescription)},
    };
    for (const auto& s : spoken) {
        s.button->setAccessibleName(s.name);
        s.button->setAccessibleDescription(s.description);
    }

    QWidget* const tabOrder[] = {m_nameEdit,      m_nameHistoryButton, m_valueEdit,
                                 m_valueHistoryButton, m_copyFormatEdit, m_previewButton,
                                 m_copyFormatHistoryButton, m_okButton, m_cancelButton};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void ItemEditorDialog::connectControls() {
    connect(m_okButton, &QPushButton::clicked, this, &ItemEditorDialog::acceptInput);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_previewButton, &QPushButton::clicked, this, &ItemEditorDialog::previewCopyFormat);
    connect(m_nameHistoryButton, &QPushButton::clicked, this,
            [this] { m_nameHistory.showPopup(m_nameEdit, m_nameHistoryButton); });
    connect(m_valueHistoryButton, &QPushButton::clicked, this,
            [this] { m_valueHistory.showPopup(m_valueEdit, m_valueHistoryButton); });
    connect(m_copyFormatHistoryButton, &QPushButton::clicked, this, [this] {
        m_copyFormatHistory.showPopup(m_copyFormatEdit, m_copyFormatHistoryButton);
    });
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
    m_nameEdit->setText(item.name);
    m_valueEdit->setText(decimalText(item.value));
    m_copyFormatEdit->setText(item.copyFormat);
    setWindowTitle(newItem ? QString::fromUtf8(editor::texts::AddCaption) : QString::fromUtf8(editor::texts::EditCaption));
    // Set before the dialog shows, so it opens with the focus in this box.
    QLineEdit* box = focusName ? m_nameEdit : m_valueEdit;
    box->setFocus();
    desktop::selectAllText(box);
    m_accepted.reset();
}

void ItemEditorDialog::acceptInput() {
    const Result<qint32> value =
        parseItemValue(trimmedBlanks(m_valueEdit->text()), m_services.locale);
    if (!value) {
        m_services.errorReporter->showError(value.error(), ErrorButtons::Ok,
                                            QString::fromUtf8(editor::texts::ValueRefused));
        return;
    }

    const QString name = trimmedBlanks(m_nameEdit->text());
    if (name.isEmpty()) {
        m_services.messageBox->showMessage(this, QString::fromUtf8(editor::texts::EmptyName),
                                           desktop::MessageIcon::None);
        return;
    }

    // Kept the way the data file gives it back, so the item copies the same
    // now as after the next start.
    m_accepted = NumberItem{storedText(name), value.value(), storedText(m_copyFormatEdit->text())};

    m_nameHistory.add(m_nameEdit->text());
    m_valueHistory.add(m_valueEdit->text());
    m_copyFormatHistory.add(m_copyFormatEdit->text());
    accept();
}

void ItemEditorDialog::previewCopyFormat() {
    const Result<qint32> value =
        parseItemValue(trimmedBlanks(m_valueEdit->text()), m_services.locale);
    if (!value) {
        m_services.errorReporter->showError(value.error(), ErrorButtons::Ok,
                                            QString::fromUtf8(editor::texts::ValueRefused));
        return;
    }
    const QString pattern = trimmedBlanks(m_copyFormatEdit->text());
    const Result<QString> rendered =
        m_services.renderCopyFormat
            ? m_services.renderCopyFormat(value.value(), pattern)
            : vba::FormatItemValue(value.value(), pattern, m_services.locale);
    if (!rendered)
        m_services.errorReporter->showError(rendered.error(), ErrorButtons::Ok,
                                            QString::fromUtf8(editor::texts::FormatRefused));
    else
        m_services.messageBox->showMessage(this, rendered.value(),
                                           desktop::MessageIcon::Information);
    m_copyFormatEdit->setFocus();
    desktop::selectAllText(m_copyFormatEdit);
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
