#pragma once
// A Prompter for tests: answers from a script and records what was asked.
// A question the script did not expect fails the test at once.

#include <QDialog>
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "ui/Prompter.h"

namespace lorvane::test {

class ScriptedPrompter : public Prompter {
  public:
    ~ScriptedPrompter() override;

    // Answers, used in order.
    void answerMessage(Answer a);
    void answerOpen(std::optional<QString> path);
    void answerSave(std::optional<QString> path);
    void answerInput(std::optional<QString> text);
    // For exec(): sets up the dialog's controls, returns the result code.
    void answerExec(std::function<int(QDialog*)> handler);

    Answer message(QWidget* owner, const Message& message) override;
    std::optional<QString> openFile(QWidget* owner, const FileDialogRequest& request) override;
    std::optional<QString> saveFile(QWidget* owner, const FileDialogRequest& request) override;
    std::optional<QString> inputText(QWidget* owner, const QString& title, const QString& label,
                                     const QString& initial, int maxLength) override;
    int exec(QDialog* dialog) override;
    void beep() override { ++beeps; }

    // What was asked.
    std::vector<Message> messages;
    std::vector<FileDialogRequest> fileRequests;
    struct InputRequest {
        QString title, label, initial;
        int maxLength;
    };
    std::vector<InputRequest> inputs;
    int beeps = 0;
    // True when every scripted answer was used.
    bool allUsed() const;

  private:
    std::deque<Answer> m_messages;
    std::deque<std::optional<QString>> m_opens, m_saves, m_inputs;
    std::deque<std::function<int(QDialog*)>> m_execs;
};

}  // namespace lorvane::test
