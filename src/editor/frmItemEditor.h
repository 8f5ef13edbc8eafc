#pragma once

#include "editor/HistoryList.h"
#include "services/desktop/DesktopServices.h"
#include "services/support/ErrorReporter.h"
#include "services/vba/LocaleProfile.h"
#include "store/Items.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tally {

// What the editor needs from outside.
struct ItemEditorServices {
    ErrorReporter* errorReporter = nullptr;
    desktop::MessageBoxService* messageBox = nullptr;
    desktop::ReadMeService* readMe = nullptr;
    QString historyDirectory; // where the three history files live
    vba::LocaleProfile locale = vba::LocaleProfile::current();
    // The preview's renderer; when unset, the copy rule (vba::FormatItemValue)
    // in `locale`.
    std::function<Result<QString>(qint32 value, const QString& pattern)> renderCopyFormat;
};

// The modal dialog that enters a new item or changes one. One dialog serves
// one add or one edit: create it, InitForm, exec(), read the record.
//
// The dialog writes into the caller's record only on OK; however it closes,
// it saves its three input histories first.
class frmItemEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* NameHistoryFile = "Item Name History.DAT";
    static constexpr const char* ValueHistoryFile = "Item Value History.DAT";
    static constexpr const char* CopyFormatHistoryFile = "Item Copy Format History.DAT";

    explicit frmItemEditor(ItemEditorServices services, QWidget* owner = nullptr);
    ~frmItemEditor() override;

    // Fills the boxes from the record, sets the caption ("add" or "edit") and
    // puts the focus into the name box (TittleWasClicked) or the value box.
    // The record is kept by reference until the dialog is destroyed.
    void InitForm(CItemEditorExchange& IEE, bool NewItem, bool TittleWasClicked);

    // Every way of closing (OK, Cancel, Escape, the frame) ends here.
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void OpenHistories();
    void CloseHistories();

    void cmdOk_Click();
    void cmdPreviewCopyFormat_Click();

    ItemEditorServices m_services;
    // Written into until InitForm hands over the caller's record.
    CItemEditorExchange m_unboundRecord;
    CItemEditorExchange* m_iee = nullptr;
    bool m_historiesSaved = false;

    HistoryList ItemNameHistory;
    HistoryList ItemValueHistory;
    HistoryList ItemCopyFormatHistory;

    QWidget* shpBack = nullptr;
    QLabel* lblTag[3] = {};
    QLineEdit* txtItemName = nullptr;
    QPushButton* cmdItemNameHistory = nullptr;
    QLineEdit* txtItemValue = nullptr;
    QPushButton* cmdItemValueHistory = nullptr;
    QLineEdit* txtItemCopyFormat = nullptr;
    QPushButton* cmdPreviewCopyFormat = nullptr;
    QPushButton* cmdItemCopyFormatHistory = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace tally
