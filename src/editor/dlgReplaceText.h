#pragma once
// Trd1, the "Replace Text" dialog.

#include <QDialog>

namespace lorvane {

class Trd1 : public QDialog {
    Q_OBJECT
  public:
    explicit Trd1(QWidget* parent = nullptr);
};

}  // namespace lorvane
