#pragma once
// The "Renumber by position" dialog: the reading order, the grid and the
// first number of a renumbering of the loaded board.

#include <QDialog>
#include <QString>

#include "tools/Renumber.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace lorvane {

class RenumberDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RenumberDialog(QWidget* parent = nullptr);

    // The options as the controls give them. Throws OptionError for a grid
    // that is no length.
    RenumberOptions options() const;

    QComboBox* cbOrder = nullptr;
    QLineEdit* edGrid = nullptr;
    QSpinBox* seStart = nullptr;

    // OK keeps what the controls hold for the next time; Cancel or closing
    // puts back what they held when the dialog opened.
    void done(int result) override;

  private:
    void keepValues();

    int m_order = 0;
    QString m_grid;
    int m_start = 0;
};

}  // namespace lorvane
