/*
 * Stands in for the user's side of dialogs: a test queues answers first, then the code under test
 * asks and takes them from the front of the queue for that kind of question. Messages, file
 * requests and inputs are recorded before the queue is looked at, so even an unexpected one can be
 * inspected. ADD_FAILURE does not stop the test, so each unexpected question still returns a
 * fallback value and the caller runs on.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace lorvane::test {

ScriptedPrompter::~ScriptedPrompter() = default;

void ScriptedPrompter::answerMessage(Answer a) {
    m_messages.push_back(a);
}
void ScriptedPrompter::answerOpen(std::optional<QString> p) {
    m_opens.push_back(std::move(p));
}
void ScriptedPrompter::answerSave(std::optional<QString> p) {
    m_saves.push_back(std::move(p));
}
void ScriptedPrompter::answerInput(std::optional<QString> t) {
    m_inputs.push_back(std::move(t));
}
void ScriptedPrompter::answerExec(std::function<int(QDialog*)> h) {
    m_execs.push_back(std::move(h));
}

// Neither the destructor nor the other methods check for leftovers; a test that cares must ask
// here at its end.
bool ScriptedPrompter::allUsed() const {
    return m_messages.empty() && m_opens.empty() && m_saves.empty() && m_inputs.empty() &&
           m_execs.empty();
}

Answer ScriptedPrompter::message(QWidget*, const Message& m) {
    messages.push_back(m);
    // A queued answer goes to whichever message comes first, a plain OK box included. With one
    // answer queued, an OK box followed by a question uses it up on the box, and the question then
    // fails.
    if (m_messages.empty()) {
        // A plain OK box needs no script line.
        if (m.buttons == Buttons::Ok)
            return Answer::Ok;
        ADD_FAILURE() << "unexpected question: " << m.title << " / " << m.text;
        return Answer::Cancel;
    }
    Answer a = m_messages.front();
    m_messages.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompter::openFile(QWidget*, const FileDialogRequest& r) {
    // Open and save requests share this one list, in the order asked, although their answers wait
    // in separate queues.
    fileRequests.push_back(r);
    if (m_opens.empty()) {
        ADD_FAILURE() << "unexpected open dialog";
        return std::nullopt;
    }
    // A queued nullopt gives the caller the same result as an empty queue, but without the
    // failure.
    std::optional<QString> p = std::move(m_opens.front());
    m_opens.pop_front();
    return p;
}

std::optional<QString> ScriptedPrompter::saveFile(QWidget*, const FileDialogRequest& r) {
    fileRequests.push_back(r);
    if (m_saves.empty()) {
        ADD_FAILURE() << "unexpected save dialog";
        return std::nullopt;
    }
    std::optional<QString> p = std::move(m_saves.front());
    m_saves.pop_front();
    return p;
}

std::optional<QString> ScriptedPrompter::inputText(QWidget*, const QString& title,
                                                   const QString& label, const QString& initial,
                                                   int maxLength) {
    inputs.push_back({title, label, initial, maxLength});
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input prompt " << title.toStdString();
        return std::nullopt;
    }
    std::optional<QString> t = std::move(m_inputs.front());
    m_inputs.pop_front();
    return t;
}

int ScriptedPrompter::exec(QDialog* dialog) {
    if (m_execs.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog->objectName().toStdString();
        return QDialog::Rejected;
    }
    // The handler is taken off the queue before it runs, so if it leads to another exec(), that
    // call finds the next handler in front and not this one again.
    auto h = m_execs.front();
    m_execs.pop_front();
    return h(dialog);
}

}  // namespace lorvane::test
