/*
 * Serves a NameList to Qt views straight from the list it refers to: nothing is copied, so the
 * list must outlive the model. Edits from a view pass through setData, which stores what the
 * handler returns. Changes made to the list elsewhere are announced to the views by calling
 * reload, namesChanged or headersChanged, whichever matches the change.
 */
#include "app/NameListModel.h"

#include "namelists/Editing.h"
#include "platform/QtText.h"

namespace lorvane {

NameListModel::NameListModel(NameList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list) {}

int NameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

int NameListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    // An index can outlast a shrinking of the list, so its row is checked against the present
    // size.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const Entry& e = m_list[static_cast<std::size_t>(index.row())];
        return toQString(index.column() == 0 ? e.newName : e.oldName);
    }
    return {};
}

QVariant NameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2) {
        return toQString(m_list.captions[static_cast<std::size_t>(section)]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags NameListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The definitions take no new name: Save never writes one.
    if (index.isValid() && index.column() == 0 && !refusesEveryEdit(m_list.kind()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool NameListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_onEdit)
        return false;
    std::size_t row = static_cast<std::size_t>(index.row());
    if (row >= m_list.size())
        return false;
    // The handler may return other text than was typed, so its result is what gets stored.
    std::string kept = m_onEdit(index.row(), value.toString());
    m_list[row].newName = kept;
    emit dataChanged(index, index);
    return true;
}

void NameListModel::reload() {
    // The entries have changed already, so the pair encloses nothing; it makes attached views drop
    // their indexes and selection and read everything anew.
    beginResetModel();
    endResetModel();
}

void NameListModel::namesChanged() {
    // An empty list has no last row: the range below would end at row -1.
    if (m_list.empty())
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void NameListModel::headersChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

}  // namespace lorvane
