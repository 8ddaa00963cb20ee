/*
 * Builds the shared dialog controls and keeps combo box histories. In a RadioGroup the button
 * group's ids are the item positions, so index lookups need no table of their own. A history lives
 * only in its combo box, newest entry first; historyOf and setHistory copy it out and back in the
 * same order.
 */
#include "ui/DialogParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lorvane {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    // Checked before the signal is connected; with no items nothing is checked and ItemIndex()
    // returns -1.
    if (!items.isEmpty())
        m_group->button(0)->setChecked(true);
    // idClicked does not fire for setChecked(), which keeps setItemIndex() silent.
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::ItemIndex() const {
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    // An index without a button is ignored and the present choice stays.
    if (QAbstractButton* b = m_group->button(index))
        b->setChecked(true);
}

QRadioButton* RadioGroup::button(int index) const {
    return static_cast<QRadioButton*>(m_group->button(index));
}

QComboBox* createHistoryBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Limits the rows shown at once, not the entries kept.
    box->setMaxVisibleItems(10);
    box->setMinimumContentsLength(24);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // No completion from the history: what is typed is what is searched.
    box->setCompleter(nullptr);
    return box;
}

void rememberInHistory(QComboBox* box) {
    const QString text = box->currentText();
    if (text.isEmpty())
        return;
    for (int i = 0; i < box->count(); ++i) {
        // With "R1", "c5" listed and "C5" typed, "c5" is removed and the list becomes "C5", "R1".
        if (QString::compare(box->itemText(i), text, Qt::CaseInsensitive) == 0) {
            box->removeItem(i);
            break;
        }
    }
    box->insertItem(0, text);
    // Removing and inserting may have changed the box's text.
    box->setCurrentIndex(0);
    box->setEditText(text);
}

QStringList historyOf(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

void setHistory(QComboBox* box, const QStringList& history) {
    // Saved first because clear() also empties the edit field.
    const QString text = box->currentText();
    box->clear();
    box->addItems(history);
    box->setEditText(text);
}

}  // namespace lorvane
