#pragma once
// Pieces the search and replace dialogs share: a radio group with an item
// index, and the history list of an editable combo box.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QRadioButton;

namespace lorvane {

// A group box of radio buttons, one of which is chosen.
class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    // Chooses an item without it counting as a click.
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

  signals:
    // The user clicked an item.
    void clicked(int index);

  private:
    QButtonGroup* m_group;
};

// An editable combo box whose list is its history: nothing is added to the
// list by typing or Enter, only through rememberInHistory.
QComboBox* createHistoryBox(QWidget* parent);

// Puts the box's text at the top of its list. An entry equal to it without
// regard to letter case gives way to it; an empty text changes nothing.
void rememberInHistory(QComboBox* box);

QStringList historyOf(const QComboBox* box);
// Replaces the list as a whole; the box's text stays.
void setHistory(QComboBox* box, const QStringList& history);

}  // namespace lorvane
