#pragma once

#include "support/Error.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLineEdit;
class QMenu;
class QWidget;

namespace tally {

// The earlier inputs of one text box, kept in a file of their own: most recent
// first, no two equal entries, at most MaxEntries. A history whose file cannot
// be read starts empty, so the box still works, and its file is left as it is:
// only a file that loaded (or was not there) is ever written over.
class HistoryList {
public:
    static constexpr int MaxEntries = 25;

    // Binds the history to `fileName` (a bare name) inside `directory`. With no
    // directory the history lives in memory only.
    void setFile(const QString& fileName, const QString& directory);

    // Reads the entries saved by earlier uses. False when the file was there
    // but could not be read (damaged, too large, not a regular file); the
    // history is then empty and save() leaves the file alone.
    bool load();

    // Puts the text first; an equal entry further down moves up rather than
    // repeating, and the oldest entry beyond the cap drops out. An empty text
    // adds nothing: it would only show as a blank line in the popup.
    void add(const QString& text);

    // Writes the entries to the file, replacing it atomically. Writes nothing
    // and fails unless load() succeeded since the file was bound: a file we
    // could not read may hold entries we would otherwise drop.
    Status save() const;

    // The popup for `box`: one item per entry, most recent first; picking one
    // puts the entry, exactly, into the box. An empty history gives a single
    // disabled item.
    std::unique_ptr<QMenu> buildMenu(QLineEdit* box, QWidget* parent = nullptr) const;

    // Shows that popup below `anchor` (the box itself when none is given) and
    // returns once the user picked an entry or dismissed the popup.
    void showPopup(QLineEdit* box, QWidget* anchor = nullptr) const;

    const QStringList& entries() const { return m_entries; }
    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    QStringList m_entries;
    bool m_fileLoaded = false;
};

} // namespace tally
