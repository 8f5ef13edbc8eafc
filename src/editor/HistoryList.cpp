#include "editor/HistoryList.h"

#include "editor/EditorTexts.h"
#include "editor/HistoryFile.h"
#include "store/DataFile.h"

#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace tally {

namespace {

// Entries are shown on one line whatever they hold: a tab would start the
// shortcut column, '&' would mark a mnemonic, a line break would split the
// item. Very long entries are cut in the middle.
QString menuText(const QString& entry, const QFontMetrics& metrics) {
    QString shown;
    shown.reserve(entry.size());
    for (const QChar c : entry) {
        if (c == QLatin1Char('\t'))
            shown += QChar(0x2192); // →
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            shown += QChar(0x21B5); // ↵
        else
            shown += c;
    }
    shown = metrics.elidedText(shown, Qt::ElideMiddle, metrics.averageCharWidth() * 60);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return shown;
}

} // namespace

void HistoryList::setFile(const QString& fileName, const QString& directory) {
    m_filePath = directory.isEmpty() ? QString() : directory + QLatin1Char('/') + fileName;
    m_entries.clear();
    m_fileLoaded = false;
}

bool HistoryList::load() {
    m_entries.clear();
    if (m_filePath.isEmpty())
        return true;
    const Result<QStringList> read = history::readHistoryFile(m_filePath);
    m_fileLoaded = read.ok();
    if (!read)
        return false;
    // Added oldest first so a hand-edited file still obeys the rules.
    const QStringList& saved = read.value();
    for (auto it = saved.crbegin(); it != saved.crend(); ++it)
        add(*it);
    return true;
}

void HistoryList::add(const QString& text) {
    // Nothing longer than a box takes can be typed, and a longer entry in a
    // hand-edited file would only cost time in every popup.
    if (text.isEmpty() || text.size() > MaxItemTextLength)
        return;
    m_entries.removeAll(text);
    m_entries.prepend(text);
    while (m_entries.size() > MaxEntries)
        m_entries.removeLast();
}

Status HistoryList::save() const {
    if (m_filePath.isEmpty())
        return {};
    if (!m_fileLoaded)
        return Error{err::FileError,
                     QStringLiteral("History not written: its file could not be read: ") +
                         m_filePath};
    return history::writeHistoryFile(m_filePath, m_entries);
}

std::unique_ptr<QMenu> HistoryList::buildMenu(QLineEdit* box, QWidget* parent) const {
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QStringLiteral("historyMenu"));
    if (m_entries.isEmpty()) {
        menu->addAction(QString::fromUtf8(editor::texts::EmptyHistory))->setEnabled(false);
        return menu;
    }
    const QFontMetrics metrics(menu->font());
    QPointer<QLineEdit> target(box);
    for (const QString& entry : m_entries) {
        QAction* action = menu->addAction(menuText(entry, metrics));
        action->setData(entry);
        QObject::connect(action, &QAction::triggered, menu.get(), [target, entry] {
            if (target)
                target->setText(entry);
        });
    }
    return menu;
}

void HistoryList::showPopup(QLineEdit* box, QWidget* anchor) const {
    if (!box)
        return;
    QWidget* under = anchor ? anchor : box;
    std::unique_ptr<QMenu> menu = buildMenu(box, under);
    const QPointer<QMenu> alive(menu.get());
    menu->exec(under->mapToGlobal(QPoint(0, under->height())));
    // Closing the window while the popup is open deletes the popup with it.
    if (!alive)
        (void)menu.release();
}

} // namespace tally
