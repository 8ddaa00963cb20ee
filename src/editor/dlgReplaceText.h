#pragma once
// Trd1, the "Replace Text" dialog: search and replace texts with their
// histories, the options, the direction, the scope and the origin.

#include "editor/SearchDialogBase.h"

namespace lorvane {

class Trd1 : public SearchDialogBase {
    Q_OBJECT
  public:
    explicit Trd1(QWidget* parent = nullptr);

    SearchOptions GetSearchOptions() const override;
    void FormActivate() override;
    // The dialog closed with this result: OK puts both texts into their histories.
    void FormCloseQuery(int result) override;

    QString replaceText() const;

    QLabel* Label2 = nullptr;
    QComboBox* cbReplaceText = nullptr;
    QCheckBox* cbPrompt = nullptr;
};

}  // namespace lorvane
