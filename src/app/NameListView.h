#pragma once
// The report-style view of one name list: grid, whole rows, extended
// selection that stays visible without the focus, fixed row height. The
// selection is kept in step with the entries' selected flags in core.

#include <QTableView>
#include <functional>

#include "app/NameListModel.h"

namespace lorvane {

class NameListView : public QTableView {
    Q_OBJECT
  public:
    NameListView(NameList& list, QWidget* parent = nullptr);

    NameListModel& nameModel() { return *m_model; }
    NameList& list() { return m_model->list(); }
    ListKind kind() const { return m_model->list().kind(); }

    // The focused entry's row, or -1.
    int focusedRow() const;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    void beginEdit(int row);
    // Commits an open in-place edit (through the edit handler) and closes it.
    void endEdit();

    // Entries changed in core: reset the model and show core's selection.
    void reloadFromCore();
    // Core changed the selected flags only.
    void showCoreSelection();
    // Gives the focus to a row (-1: none) without touching the selection,
    // and scrolls it into view, or the first selected row when none.
    void showPlace(int row);
    // Core changed names only.
    void showCoreNames() { m_model->namesChanged(); }

    // Hooks the main window connects its shared handlers to.
    // Returns true when it handled the key.
    std::function<bool(NameListView*, QKeyEvent*)> onKeyPress;
    std::function<void(NameListView*)> onKeyUp;
    std::function<void(NameListView*)> onMouseUp;
    std::function<void(NameListView*)> onDoubleClick;

    using QTableView::edit;

  protected:
    // No editor opens on a list that is not shown or behind a box or dialog
    // (the edit a second click queued comes due after the user went to
    // another tab or ran a command), nor for a click that extends or
    // shrinks the selection.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void selectionToCore(const QItemSelection& selected, const QItemSelection& deselected);

    NameListModel* m_model;
    bool m_syncing = false;
};

}  // namespace lorvane
