/*
 * Assembles the search dialog wholly from the building steps of SearchDialogBase, adding no widget
 * of its own; creation comes first because layout and tab chain take the widgets' pointers.
 */
#include "editor/dlgSearchText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace lorvane {

Tfd1::Tfd1(QWidget* parent)
    : SearchDialogBase(parent, QStringLiteral("fd1"), QStringLiteral("Search Text")) {
    createSearchText();
    createOptions();
    createChoicesAndButtons(QStringLiteral("Scope"), QStringLiteral("Origin"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(cbSearchText, 1);
    layOut(top);

    chainTabOrder({cbSearchText}, {cbSearchCaseSensitive, cbSearchWholeWords});
}

}  // namespace lorvane
