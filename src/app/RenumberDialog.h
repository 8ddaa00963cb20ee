#pragma once
// The "Renumber by position" dialog: the reading order, the grid and the
// first number of a renumbering of the loaded board.

#include <QDialog>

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
};

}  // namespace lorvane
