/*
 * Creates the windows, links them by plain pointers, and on destruction clears those links before
 * deleting the windows in reverse order.
 */
#include "app/Windows.h"

namespace lorvane {

Windows::Windows(AppServices& services, const QStringList& arguments) {
    main = std::make_unique<Tmain>(services, arguments);
    // eform is built from main's od1 and geometry, so main must exist first.
    eform = std::make_unique<Teform>(services, main->od1, main->geometry());
    fd1 = std::make_unique<Tfd1>();
    rd1 = std::make_unique<Trd1>();
    ConfirmReplaceDialog = std::make_unique<TConfirmReplaceDialog>();
    main->setOtherWindows(eform.get(), fd1.get(), rd1.get(), ConfirmReplaceDialog.get());
    eform->setDialogs(fd1.get(), rd1.get(), ConfirmReplaceDialog.get());
}

Windows::~Windows() {
    // The links are cleared while all the windows still exist.
    if (main)
        main->setOtherWindows(nullptr, nullptr, nullptr, nullptr);
    if (eform)
        eform->setDialogs(nullptr, nullptr, nullptr);
    ConfirmReplaceDialog.reset();
    rd1.reset();
    fd1.reset();
    eform.reset();
    main.reset();
}

}  // namespace lorvane
