#include "editor/frmItemEditor.h"

#include "editor/BackShape.h"
#include "services/desktop/PxWidgets.h"
#include "services/support/Px.h"
#include "services/vba/Format.h"
#include "store/ValueRule.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <limits>

namespace tally {

namespace {

// The layout is kept in twips, 15 to a pixel at 96 dots per inch; positions
// round to the nearest pixel (only the label tops fall between pixels).
int twips(int value) {
    return static_cast<int>(std::lround(value / 15.0));
}

QRect twipsRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

const QString kValueRefused = QStringLiteral("Неверное значение элемента.");
const QString kFormatRefused = QStringLiteral("Ошибка в формате.");
const QString kEmptyName = QStringLiteral("Имя элемента не может быть пустым.");
const QString kHistoryTip = QStringLiteral(" История ");
const QString kPreviewTip = QStringLiteral(" Предпросмотр ");

// A window icon that shows nothing: an empty QIcon would let the
// application's icon show through.
QIcon noIcon() {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

bool isPlainF1(const QKeyEvent* key) {
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return key->key() == Qt::Key_F1 && !(key->modifiers() & held);
}

} // namespace

frmItemEditor::frmItemEditor(ItemEditorServices services, QWidget* owner)
    : QDialog(owner), m_services(std::move(services)) {
    Q_ASSERT(m_services.errorReporter && m_services.messageBox && m_services.readMe);
    m_iee = &m_unboundRecord;
    BuildControls();
    px::pxCenterFormEx(this);
    setWindowIcon(noIcon());
    OpenHistories();
}

frmItemEditor::~frmItemEditor() {
    // A dialog released without having been closed still keeps its histories.
    if (!m_historiesSaved)
        CloseHistories();
}

void frmItemEditor::BuildControls() {
    setObjectName(QStringLiteral("frmItemEditor"));
    setWindowTitle(QStringLiteral("Элемент"));
    // A fixed tool window: small caption with a close button only, no
    // taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips(6015), twips(1995));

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
        const char* text;
        int left, top;
    } labels[3] = {{"Название:", 180, 160}, {"Значение:", 180, 580}, {"Формат:", 180, 1000}};
    for (int i = 0; i < 3; ++i) {
        lblTag[i] = new QLabel(QString::fromUtf8(labels[i].text), this);
        lblTag[i]->setObjectName(QStringLiteral("lblTag%1").arg(i));
        lblTag[i]->move(twips(labels[i].left), twips(labels[i].top));
        lblTag[i]->adjustSize();
    }

    auto makeBox = [this](const QString& name, const QRect& geometry) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setGeometry(geometry);
        // Texts from the data file may be longer than a line edit's default cap;
        // cutting them would lose part of a name on OK.
        box->setMaxLength(std::numeric_limits<int>::max());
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
                                    kHistoryTip, twipsRect(5460, 120, 435, 330));
    txtItemValue = makeBox(QStringLiteral("txtItemValue"), twipsRect(1320, 540, 4035, 330));
    cmdItemValueHistory = makeButton(QStringLiteral("cmdItemValueHistory"), QStringLiteral("H!"),
                                     kHistoryTip, twipsRect(5460, 540, 435, 330));
    txtItemCopyFormat =
        makeBox(QStringLiteral("txtItemCopyFormat"), twipsRect(1320, 960, 3495, 330));
    cmdPreviewCopyFormat = makeButton(QStringLiteral("cmdPreviewCopyFormat"), QStringLiteral("..."),
                                      kPreviewTip, twipsRect(4920, 960, 435, 330));
    cmdItemCopyFormatHistory =
        makeButton(QStringLiteral("cmdItemCopyFormatHistory"), QStringLiteral("H!"), kHistoryTip,
                   twipsRect(5460, 960, 435, 330));
    cmdOk = makeButton(QStringLiteral("cmdOk"), QStringLiteral("Ok"), QString(),
                       twipsRect(3000, 1440, 1395, 435));
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("Отмена"), QString(),
                           twipsRect(4500, 1440, 1395, 435));
    cmdOk->setDefault(true);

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

    connect(cmdOk, &QPushButton::clicked, this, &frmItemEditor::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPreviewCopyFormat, &QPushButton::clicked, this,
            &frmItemEditor::cmdPreviewCopyFormat_Click);
    connect(cmdItemNameHistory, &QPushButton::clicked, this,
            [this] { ItemNameHistory.ShowHistoryPopup(txtItemName, cmdItemNameHistory); });
    connect(cmdItemValueHistory, &QPushButton::clicked, this,
            [this] { ItemValueHistory.ShowHistoryPopup(txtItemValue, cmdItemValueHistory); });
    connect(cmdItemCopyFormatHistory, &QPushButton::clicked, this, [this] {
        ItemCopyFormatHistory.ShowHistoryPopup(txtItemCopyFormat, cmdItemCopyFormatHistory);
    });
}

void frmItemEditor::OpenHistories() {
    const QString& folder = m_services.historyDirectory;
    // A history that cannot be read simply starts empty.
    ItemNameHistory.InitHistory(QString::fromUtf8(NameHistoryFile), folder);
    ItemNameHistory.LoadHistory();
    ItemValueHistory.InitHistory(QString::fromUtf8(ValueHistoryFile), folder);
    ItemValueHistory.LoadHistory();
    ItemCopyFormatHistory.InitHistory(QString::fromUtf8(CopyFormatHistoryFile), folder);
    ItemCopyFormatHistory.LoadHistory();
}

void frmItemEditor::CloseHistories() {
    // A history that cannot be written costs only the remembered inputs; the
    // dialog must close regardless, and the previous file stays whole.
    (void)ItemNameHistory.SaveHistory();
    (void)ItemValueHistory.SaveHistory();
    (void)ItemCopyFormatHistory.SaveHistory();
    m_historiesSaved = true;
}

void frmItemEditor::InitForm(CItemEditorExchange& IEE, bool NewItem, bool TittleWasClicked) {
    m_iee = &IEE;
    txtItemName->setText(IEE.ItemName);
    txtItemValue->setText(DecimalText(IEE.ItemValue));
    txtItemCopyFormat->setText(IEE.ItemCopyFormat);
    setWindowTitle(NewItem ? QStringLiteral("Добавление элемента")
                           : QStringLiteral("Редактирование элемента"));
    // Set before the dialog shows, so it opens with the focus in this box.
    QLineEdit* box = TittleWasClicked ? txtItemName : txtItemValue;
    box->setFocus();
    px::pxHighlightText(box);
    IEE.Ok = false;
}

void frmItemEditor::cmdOk_Click() {
    const Result<qint32> value =
        ParseItemValue(px::pxTrimEx2(txtItemValue->text()), m_services.locale);
    if (!value) {
        m_services.errorReporter->ShowError(value.error(), ErrorReporter::StyleOk, kValueRefused);
        return;
    }
    m_iee->ItemValue = value.value();

    const QString name = px::pxTrimEx2(txtItemName->text());
    m_iee->ItemName = name;
    if (name.isEmpty()) {
        m_services.messageBox->ShowMessage(this, kEmptyName, desktop::MessageBoxService::Ok);
        return;
    }

    m_iee->ItemCopyFormat = txtItemCopyFormat->text();
    m_iee->Ok = true;

    ItemNameHistory.AddToHistory(txtItemName->text());
    ItemValueHistory.AddToHistory(txtItemValue->text());
    ItemCopyFormatHistory.AddToHistory(txtItemCopyFormat->text());
    accept();
}

void frmItemEditor::cmdPreviewCopyFormat_Click() {
    const Result<qint32> value =
        ParseItemValue(px::pxTrimEx2(txtItemValue->text()), m_services.locale);
    if (!value) {
        m_services.errorReporter->ShowError(value.error(), ErrorReporter::StyleOk, kValueRefused);
        return;
    }
    const QString pattern = px::pxTrimEx2(txtItemCopyFormat->text());
    const Result<QString> rendered =
        m_services.renderCopyFormat
            ? m_services.renderCopyFormat(value.value(), pattern)
            : vba::FormatItemValue(value.value(), pattern, m_services.locale);
    if (!rendered)
        m_services.errorReporter->ShowError(rendered.error(), ErrorReporter::StyleOk,
                                            kFormatRefused);
    else
        m_services.messageBox->ShowMessage(this, rendered.value(),
                                           desktop::MessageBoxService::IconInformation);
    txtItemCopyFormat->setFocus();
    px::pxHighlightText(txtItemCopyFormat);
}

void frmItemEditor::done(int result) {
    CloseHistories();
    QDialog::done(result);
}

void frmItemEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    px::pxPaintDesktop2(this, painter);
}

bool frmItemEditor::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Seen before the focused control; the key still goes on to it.
        if (isPlainF1(static_cast<QKeyEvent*>(event)))
            m_services.readMe->OpenReadMeFile();
        break;
    case QEvent::FocusIn:
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            px::pxHighlightText(box);
            // A click places the cursor after the focus arrives; select once
            // the click is through.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, [box] { px::pxHighlightText(box); });
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tally
