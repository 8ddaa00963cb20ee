#include "ui/ErrorGuard.h"

#include <exception>
#include <new>

#include "core/Error.h"
#include "ui/Prompter.h"

namespace lorvane {

void runGuarded(Prompter& prompter, QWidget* owner, const std::function<void()>& handler) {
    std::string text;
    bool utf8 = false;
    try {
        handler();
        return;
    } catch (const FixedTextError& e) {
        text = e.what();
        utf8 = true;
    } catch (const std::bad_alloc&) {
        text = "Out of memory";
    } catch (const std::exception& e) {
        text = e.what();
    }
    Message box{"Lorvane", errorBoxText(text), Icon::Error, Buttons::Ok};
    box.utf8 = utf8;
    prompter.message(owner, box);
}

}  // namespace lorvane
