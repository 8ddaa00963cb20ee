#pragma once
// Tfd1, the "Search Text" dialog.

#include <QDialog>

namespace lorvane {

class Tfd1 : public QDialog {
    Q_OBJECT
  public:
    explicit Tfd1(QWidget* parent = nullptr);
};

}  // namespace lorvane
