#pragma once
// A table model over one core name list: column 0 the new name, column 1 the
// old name, headers from the list's captions. Only column 0 is editable; a
// commit goes to the edit handler, which decides the name the entry gets.

#include <QAbstractTableModel>
#include <functional>

#include "namelists/NameList.h"

namespace lorvane {

class NameListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    NameListModel(NameList& list, QObject* parent = nullptr);

    NameList& list() { return m_list; }
    const NameList& list() const { return m_list; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Called with the row and the edited text when an in-place edit ends;
    // returns the text the entry keeps as its new name (8-bit).
    using EditHandler = std::function<std::string(int row, const QString& text)>;
    void setEditHandler(EditHandler handler) { m_onEdit = std::move(handler); }

    // After core changed the entries: one reset, not a repaint per entry.
    void reload();
    // After core changed names only (same rows).
    void namesChanged();
    void headersChanged();

  private:
    NameList& m_list;
    EditHandler m_onEdit;
};

}  // namespace lorvane
