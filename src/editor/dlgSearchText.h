#pragma once
// Tfd1, the "Search Text" dialog: the search text with its history, the
// options, the direction, and the scope and origin that the find commands
// carry out around the search.

#include "editor/SearchDialogBase.h"

namespace lorvane {

class Tfd1 : public SearchDialogBase {
    Q_OBJECT
  public:
    explicit Tfd1(QWidget* parent = nullptr);
};

}  // namespace lorvane
