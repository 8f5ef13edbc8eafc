#pragma once

#include "store/ItemCollection.h"

#include <QPoint>
#include <QTreeView>
#include <optional>

namespace tally {

// The items as rows in name order with their value and the three action
// cells. It remembers the row and column of the last left press, so that a
// double-click can act on the cell the press fell on. Its object name,
// lvNumbers, names the settings group of its column widths.
//
// The hit row is kept by its RowId: a reload replaces every row, and a
// stale id simply finds no row any more.
//
// A reload keeps the selection on the same item (as the collection finds it
// again) and in view; only when the item is gone is no row selected.
// Without that the next "+", F2 or Ctrl+Insert would silently do nothing.
//
// The row drawn as selected is the row the commands act on. The current row
// (where the next arrow key starts) is drawn with a plain focus frame, never
// in a selection colour, and the list makes no row current on its own: with
// nothing selected nothing is current, so the first Down lands on the first
// row.
class NumberList : public QTreeView {
    Q_OBJECT
public:
    explicit NumberList(QWidget* parent = nullptr);

    // Shows the items through a NumberListModel; the five columns at their
    // initial widths, and the list's options. The rows of the list are the
    // collection's rows. Until a column is sized (by the user, or from the
    // settings) the initial widths shrink in proportion to fit the list's
    // width, so no horizontal scroll bar shows at the window's designed size.
    void setupColumns(ItemCollection* items);
    ItemCollection* items() const { return m_items; }

    // Until the list is first shown its columns may be narrower than the
    // header's narrowest width, which comes from the font: reading it would
    // load the first font while the program starts into the tray. This
    // widens them to it, as every later resize does; the first show calls
    // it, and whoever reads the widths of a list never shown must call it
    // first.
    void applyNarrowestWidth();

    // The selected row, or -1.
    int selectedRow() const;
    // Selects the row, makes it current and scrolls it into view.
    void selectRow(int row);
    // No row selected and none current.
    void selectNone();
    // The row whose band covers y (viewport coordinates), across the whole
    // width of the list; -1 below the last row.
    int rowAtY(int y) const;

    // The hit state of the last left press. hitRow is -1 when the press
    // found no row or the row has gone since.
    int hitRow() const;
    std::optional<ItemCollection::RowId> hitRowId() const { return m_hitItem; }
    int hitColumn() const { return m_hitColumn; }
    // x and y in viewport coordinates, pixels.
    void recordHitCell(int x, int y);

Q_SIGNALS:
    // A right-button release without Shift, Ctrl or Alt, in viewport coordinates.
    void contextMenuRequested(QPoint pos);
    void cellDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The window handles Ctrl+Insert and the typed "+", "=", "-", "_" before
    // the list sees them. The list must not then put a cell's text on the
    // clipboard (its own copy key) or jump to a row whose name begins with
    // the typed character.
    void keyPressEvent(QKeyEvent* event) override;
    // The view makes the first row current when it gains the focus without
    // one; that row would look chosen while the commands see none.
    void focusInEvent(QFocusEvent* event) override;
    // Also called when the viewport alone changes width (a vertical scroll
    // bar comes or goes).
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rememberSelection();
    void fitInitialWidths();
    void restoreSelection();

    ItemCollection* m_items = nullptr;
    // The selected item across a model reset.
    std::optional<ItemCollection::RowId> m_resetSelectedId;
    NumberItem m_resetSelectedItem;
    std::optional<ItemCollection::RowId> m_hitItem;
    int m_hitColumn = 0;
    // The columns still have their initial widths (fitted to the width).
    bool m_initialWidths = false;
    bool m_fitting = false;
    // The header still has no narrowest width (see applyNarrowestWidth).
    bool m_narrowestPending = false;
};

} // namespace tally
