#pragma once

#include "editor/HistoryList.h"
#include "desktop/DesktopServices.h"
#include "support/ErrorReporter.h"
#include "vba/LocaleProfile.h"
#include "store/Items.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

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
// one add or one edit: create it, setItem, exec(), read acceptedItem().
//
// However it closes, it saves its three input histories first (each one
// whose file it could read, or that had none yet).
class ItemEditorDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* NameHistoryFile = "Item Name History.DAT";
    static constexpr const char* ValueHistoryFile = "Item Value History.DAT";
    static constexpr const char* CopyFormatHistoryFile = "Item Copy Format History.DAT";

    explicit ItemEditorDialog(ItemEditorServices services, QWidget* owner = nullptr);
    ~ItemEditorDialog() override;

    // Fills the boxes from the item, sets the caption ("add" or "edit") and
    // puts the focus into the name box (focusName) or the value box.
    void setItem(const NumberItem& item, bool newItem, bool focusName);

    // The item as the user confirmed it with OK, its texts as the data file
    // will give them back (trimmed, characters the file cannot hold
    // replaced). Nothing until OK was accepted.
    const std::optional<NumberItem>& acceptedItem() const { return m_accepted; }

    // Every way of closing (OK, Cancel, Escape, the frame) ends here.
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void createControls();
    void describeControls();
    void connectControls();
    void openHistories();
    void saveHistories();

    void acceptInput();
    void previewCopyFormat();

    ItemEditorServices m_services;
    std::optional<NumberItem> m_accepted;
    bool m_historiesSaved = false;

    HistoryList m_nameHistory;
    HistoryList m_valueHistory;
    HistoryList m_copyFormatHistory;

    // Each control keeps its object name (tests and screen readers find it by
    // that), written beside it where it is created.
    QWidget* m_backShape = nullptr;
    QLabel* m_tagLabel[3] = {};
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_nameHistoryButton = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    QPushButton* m_valueHistoryButton = nullptr;
    QLineEdit* m_copyFormatEdit = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_copyFormatHistoryButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// Runs the editor for one add or one edit, modally and owned by `owner`,
// then releases it. The accepted item, or nothing when the user did not
// confirm with OK.
std::optional<NumberItem> runItemEditor(const ItemEditorServices& services, QWidget* owner,
                                        const NumberItem& item, bool newItem, bool focusName);

} // namespace tally
