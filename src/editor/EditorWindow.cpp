#include "editor/EditorWindow.h"

#include "app/AppServices.h"

namespace lorvane {

Teform::Teform(AppServices& services) : QMainWindow(nullptr), m_services(services) {
    setObjectName(QStringLiteral("eform"));
    setWindowTitle(QStringLiteral("Editor"));
}

bool Teform::isTextModified() const {
    return false;
}

bool Teform::closeQuery() {
    return true;
}

}  // namespace lorvane
