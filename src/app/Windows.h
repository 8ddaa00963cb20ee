#pragma once
// The five windows of the program, created once in their order and living
// until it ends.

#include <QStringList>
#include <memory>

#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/dlgConfirmReplace.h"
#include "editor/dlgReplaceText.h"
#include "editor/dlgSearchText.h"
#include "ui/AppServices.h"

namespace lorvane {

struct Windows {
    // The main window first: it scans a command-line file before the others exist.
    std::unique_ptr<Tmain> main;
    std::unique_ptr<Teform> eform;
    std::unique_ptr<Tfd1> fd1;
    std::unique_ptr<Trd1> rd1;
    std::unique_ptr<TConfirmReplaceDialog> ConfirmReplaceDialog;

    Windows(AppServices& services, const QStringList& arguments);
    ~Windows();
};

}  // namespace lorvane
