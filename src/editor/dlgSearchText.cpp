#include "editor/dlgSearchText.h"

namespace lorvane {

Tfd1::Tfd1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fd1"));
    setWindowTitle(QStringLiteral("Search Text"));
}

}  // namespace lorvane
