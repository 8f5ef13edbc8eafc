#include "mainwindow/NumberList.h"

#include "mainwindow/CurrentRowFrameStyle.h"
#include "mainwindow/ItemCommand.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/NumberListModel.h"
#include "desktop/KeyModifiers.h"
#include "desktop/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

namespace tally {

namespace {
struct ColumnSetup {
    int widthTwips;
};
constexpr ColumnSetup Columns[NumberListModel::ColumnCount] = {{3000}, {1300}, {500}, {500}, {500}};
} // namespace

NumberList::NumberList(QWidget* parent) : QTreeView(parent) {
    setObjectName(QStringLiteral("lvNumbers"));
    setAccessibleName(QString::fromUtf8(texts::ListName));
    auto* frameStyle = new CurrentRowFrameStyle;
    frameStyle->setParent(this);
    setStyle(frameStyle);
}

void NumberList::setupColumns(ItemCollection* items) {
    m_items = items;
    setModel(new NumberListModel(items, this));
    // Connected after the list model's own connections, but the view only
    // drops its selection when the reset ends, so it is still there here.
    connect(items, &QAbstractItemModel::modelAboutToBeReset, this, &NumberList::rememberSelection);
    connect(items, &QAbstractItemModel::modelReset, this, &NumberList::restoreSelection);
    QHeaderView* h = header();
    // No narrowest width yet: every resize from here on would otherwise
    // measure the font.
    h->setMinimumSectionSize(0);
    m_narrowestPending = true;
    h->setStretchLastSection(false);
    // Columns stay in their designed order: the hit walk adds widths from
    // column 0 on.
    h->setSectionsMovable(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < NumberListModel::ColumnCount; ++c)
        h->resizeSection(c, desktop::twipsToPixels(Columns[c].widthTwips));
    m_initialWidths = true;
    connect(h, &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting)
            m_initialWidths = false;
    });
    fitInitialWidths();

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setExpandsOnDoubleClick(false);
    setSortingEnabled(false); // the collection keeps name order itself
    setContextMenuPolicy(Qt::NoContextMenu);
}

void NumberList::applyNarrowestWidth() {
    if (!m_narrowestPending)
        return;
    m_narrowestPending = false;
    QHeaderView* h = header();
    // Back to the header's own narrowest width; it holds from now on.
    h->setMinimumSectionSize(-1);
    const int narrowest = h->minimumSectionSize();
    // What each resize so far would have made of its width. Not a change of
    // the user's or the settings': initial widths stay initial.
    m_fitting = true;
    for (int c = 0; c < h->count(); ++c) {
        if (!h->isSectionHidden(c) && h->sectionSize(c) < narrowest)
            h->resizeSection(c, narrowest);
    }
    m_fitting = false;
}

void NumberList::fitInitialWidths() {
    // A hidden list's width is not the one it will show with: fitted to it,
    // the columns would shrink to nothing before the settings restore them.
    if (!m_initialWidths || !isVisible())
        return;
    int total = 0;
    for (const ColumnSetup& column : Columns)
        total += desktop::twipsToPixels(column.widthTwips);
    const int available = viewport()->width();
    // Only ever narrower: a wide window keeps the designed widths.
    const double scale = available < total ? double(available) / total : 1.0;
    m_fitting = true;
    for (int c = 0; c < NumberListModel::ColumnCount; ++c)
        header()->resizeSection(c, int(desktop::twipsToPixels(Columns[c].widthTwips) * scale));
    m_fitting = false;
}

void NumberList::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitInitialWidths();
}

void NumberList::showEvent(QShowEvent* event) {
    applyNarrowestWidth();
    QTreeView::showEvent(event);
    fitInitialWidths();
}

int NumberList::selectedRow() const {
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void NumberList::selectRow(int row) {
    if (!m_items || row < 0 || row >= m_items->count())
        return;
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

void NumberList::selectNone() {
    if (!selectionModel())
        return;
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void NumberList::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    if (!hadCurrent && selectedRow() < 0 && currentIndex().isValid())
        selectNone();
}

void NumberList::rememberSelection() {
    const int row = selectedRow();
    if (row < 0) {
        m_resetSelectedId.reset();
        return;
    }
    m_resetSelectedId = m_items->rowId(row);
    m_resetSelectedItem = m_items->item(row);
}

void NumberList::restoreSelection() {
    if (!m_resetSelectedId)
        return;
    const int row = m_items->rowOf(*m_resetSelectedId, m_resetSelectedItem);
    m_resetSelectedId.reset();
    if (row >= 0)
        selectRow(row);
    else
        selectNone();
}

int NumberList::rowAtY(int y) const {
    // Any column of the row's band will do; column 0's own position keeps
    // the answer independent of the horizontal scroll.
    const QModelIndex index = indexAt(QPoint(header()->sectionViewportPosition(0), y));
    return index.isValid() ? index.row() : -1;
}

int NumberList::hitRow() const {
    if (!m_hitItem || !m_items)
        return -1;
    return m_items->rowOf(*m_hitItem);
}

void NumberList::recordHitCell(int x, int y) {
    const int row = rowAtY(y);
    if (row < 0) {
        m_hitItem.reset();
        return;
    }
    m_hitItem = m_items->rowId(row);
    // A point on the border between two columns belongs to the left one.
    const int contentX = x + horizontalOffset();
    int sum = 0;
    for (int c = 0; c < header()->count(); ++c) {
        sum += header()->sectionSize(c);
        if (contentX <= sum) {
            m_hitColumn = c;
            return;
        }
    }
}

void NumberList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_items) {
        const QPoint p = event->position().toPoint();
        recordHitCell(p.x(), p.y());
    }
    QTreeView::mousePressEvent(event);
}

void NumberList::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && !(event->modifiers() & desktop::CommandModifiers))
        Q_EMIT contextMenuRequested(event->position().toPoint());
}

void NumberList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT cellDoubleClicked();
}

namespace {
// The keys that move through the rows; the row they land on is selected.
bool movesCurrentRow(const QKeyEvent* event) {
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->modifiers() & held)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}
} // namespace

void NumberList::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool commandCharacter = text.size() == 1 && itemCommandOfCharacter(text.at(0));
    if (event->matches(QKeySequence::Copy) || commandCharacter) {
        event->ignore();
        return;
    }
    const bool moving = movesCurrentRow(event);
    if (moving && !currentIndex().isValid() && model() && model()->rowCount() > 0 &&
        (event->key() == Qt::Key_End || event->key() == Qt::Key_PageDown))
        // With no current row (as after a reload) the view lands every move
        // on the first row; End must still reach the last one.
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QTreeView::keyPressEvent(event);
    // A move that stays where it is (the only row, Up on the first) leaves
    // the current row unselected; a keyboard user has no other way to pick it.
    const QModelIndex current = currentIndex();
    if (moving && current.isValid() && selectedRow() != current.row())
        selectRow(current.row());
}

} // namespace tally
