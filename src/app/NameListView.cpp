#include "app/NameListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace lorvane {

NameListView::NameListView(NameList& list, QWidget* parent)
    : QTableView(parent), m_model(new NameListModel(list, this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // F2 is the main window's "&Save": only a click on the selected row (and
    // Space, handled by the main window) opens the in-place editor.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    // Designed at 120 dpi: 100 pixels there.
    horizontalHeader()->setDefaultSectionSize(80);
    // The selection stays drawn as selected while the list lacks the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &NameListView::selectionToCore);
}

int NameListView::focusedRow() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void NameListView::beginEdit(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    QModelIndex i = m_model->index(row, 0);
    setCurrentIndex(i);
    edit(i);
}

void NameListView::endEdit() {
    if (!isEditing())
        return;
    // Only the new name is edited, whichever column holds the focus.
    QWidget* editor = indexWidget(currentIndex().siblingAtColumn(0));
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool NameListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!isVisible() || QApplication::activeModalWidget())
        return false;
    // A Shift or Ctrl click on a selected row changes the selection; only a
    // plain one asks for an edit.
    if (trigger == SelectedClicked && event && event->type() == QEvent::MouseButtonRelease &&
        (static_cast<QMouseEvent*>(event)->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return false;
    return QTableView::edit(index, trigger, event);
}

void NameListView::reloadFromCore() {
    m_syncing = true;
    m_model->reload();
    m_syncing = false;
    showCoreSelection();
}

void NameListView::showCoreSelection() {
    const auto& entries = list().entries();
    QItemSelection selection;
    std::size_t n = entries.size();
    for (std::size_t i = 0; i < n;) {
        if (!entries[i].selected) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < n && entries[j + 1].selected)
            ++j;
        selection.select(m_model->index(static_cast<int>(i), 0),
                         m_model->index(static_cast<int>(j), 1));
        i = j + 1;
    }
    m_syncing = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void NameListView::showPlace(int row) {
    if (row >= 0 && row < m_model->rowCount()) {
        QModelIndex at = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        scrollTo(at);
        return;
    }
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty())
        scrollTo(*std::min_element(selected.begin(), selected.end()));
}

void NameListView::selectionToCore(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    if (m_syncing)
        return;
    auto& entries = list().entries();
    auto apply = [&](const QItemSelection& s, bool value) {
        for (const QItemSelectionRange& r : s) {
            for (int row = r.top(); row <= r.bottom(); ++row) {
                if (row >= 0 && static_cast<std::size_t>(row) < entries.size())
                    entries[static_cast<std::size_t>(row)].selected = value;
            }
        }
    };
    apply(deselected, false);
    apply(selected, true);
}

void NameListView::keyPressEvent(QKeyEvent* event) {
    if (onKeyPress && onKeyPress(this, event))
        return;
    QTableView::keyPressEvent(event);
}

void NameListView::keyReleaseEvent(QKeyEvent* event) {
    QTableView::keyReleaseEvent(event);
    if (onKeyUp)
        onKeyUp(this);
}

void NameListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (onMouseUp)
        onMouseUp(this);
}

void NameListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of a double click on the selected row queued an
    // in-place edit for when no second click came; the view's own handler
    // drops it (a double click is no edit trigger here), so the double click
    // only shows the editor.
    QTableView::mouseDoubleClickEvent(event);
    if (onDoubleClick)
        onDoubleClick(this);
}

}  // namespace lorvane
