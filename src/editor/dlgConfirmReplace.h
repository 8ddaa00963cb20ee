#pragma once
// TConfirmReplaceDialog, the "Confirm replace" dialog.

#include <QDialog>

namespace lorvane {

class TConfirmReplaceDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TConfirmReplaceDialog(QWidget* parent = nullptr);
};

}  // namespace lorvane
