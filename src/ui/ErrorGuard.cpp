#include "ui/ErrorGuard.h"

#include <exception>
#include <new>

#include "core/Error.h"
#include "ui/Prompter.h"

namespace lorvane {

void runGuarded(Prompter& prompter, QWidget* owner, const std::function<void()>& handler) {
    std::string text;
    try {
        handler();
        return;
    } catch (const std::bad_alloc&) {
        text = "Out of memory";
    } catch (const std::exception& e) {
        text = e.what();
    }
    prompter.message(owner, Message{"Lorvane", errorBoxText(text), Icon::Error, Buttons::Ok});
}

}  // namespace lorvane
