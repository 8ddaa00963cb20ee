#include "editor/dlgReplaceText.h"

namespace lorvane {

Trd1::Trd1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("rd1"));
    setWindowTitle(QStringLiteral("Replace Text"));
}

}  // namespace lorvane
