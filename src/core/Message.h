#pragma once
// A question or report that core hands to whoever drives it (GUI, CLI, test).

#include <functional>
#include <string>

namespace lorvane {

enum class Icon { None, Error, Warning, Information, Question };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// Texts are 8-bit in the names' code page; lines are separated by a bare CR.
struct Message {
    std::string title;
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // The text is UTF-8, not code-page bytes: a fixed text beyond ASCII, or
    // one naming a file, that no code page of the names need hold.
    bool utf8 = false;

    static Message error(std::string text) {
        return {"Error", std::move(text), Icon::Error, Buttons::Ok};
    }
    static Message info(std::string text) {
        return {"Info", std::move(text), Icon::Information, Buttons::Ok};
    }
    bool operator==(const Message&) const = default;
};

// Core operations that must ask mid-way call this and go on with the answer.
using Ask = std::function<Answer(const Message&)>;

}  // namespace lorvane
