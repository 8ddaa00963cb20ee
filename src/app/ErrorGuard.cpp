/*
 * Runs a handler and shows a std::exception it throws as an error box; an exception of another
 * type passes on to the caller.
 */
#include "app/ErrorGuard.h"

#include <exception>
#include <new>

#include "app/Prompter.h"
#include "core/Error.h"

namespace lorvane {

void runGuarded(Prompter& prompter, QWidget* owner, const std::function<void()>& handler) {
    std::string text;
    try {
        handler();
        return;
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base class, whose branch would show what() instead.
        text = "Out of memory";
    } catch (const std::exception& e) {
        text = e.what();
    }
    prompter.message(owner, Message{"Lorvane", errorBoxText(text), Icon::Error, Buttons::Ok});
}

}  // namespace lorvane
