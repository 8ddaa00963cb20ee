#pragma once
// Every modal interaction of the GUI goes through this interface: message
// boxes, file dialogs, input prompts and the search dialogs' exec(). The real
// one shows Qt dialogs; tests answer from a script.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/Message.h"

class QDialog;
class QWidget;

namespace lorvane {

struct FileDialogRequest {
    QString filter;        // "text|pattern|text|pattern" pairs
    QString initialPath;   // the file chosen last time
    bool forSave = false;  // save: asks before overwriting, adds no extension
};

class Prompter {
  public:
    virtual ~Prompter() = default;

    virtual Answer message(QWidget* owner, const Message& message) = 0;
    virtual std::optional<QString> openFile(QWidget* owner, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(QWidget* owner, const FileDialogRequest& request) = 0;
    // A single-line prompt; nothing when cancelled.
    virtual std::optional<QString> inputText(QWidget* owner, const QString& title,
                                             const QString& label, const QString& initial,
                                             int maxLength) = 0;
    // Shows a modal dialog and returns its result code.
    virtual int exec(QDialog* dialog) = 0;
    virtual void beep() = 0;

    // An Ask for core operations that report through this prompter.
    Ask askFor(QWidget* owner) {
        return [this, owner](const Message& m) { return message(owner, m); };
    }
};

// A message's text as the screen shows it: decoded by its own encoding, each
// bare CR a line break.
QString displayText(const Message& message);

// Widens a small dialog until its whole title fits in the title bar.
void keepTitleWhole(QDialog& dialog);

// Qt's name filters from "text|pattern" pairs.
QStringList nameFiltersFrom(const QString& filter);

// The prompter that shows real dialogs.
class QtPrompter : public Prompter {
  public:
    Answer message(QWidget* owner, const Message& message) override;
    std::optional<QString> openFile(QWidget* owner, const FileDialogRequest& request) override;
    std::optional<QString> saveFile(QWidget* owner, const FileDialogRequest& request) override;
    std::optional<QString> inputText(QWidget* owner, const QString& title, const QString& label,
                                     const QString& initial, int maxLength) override;
    int exec(QDialog* dialog) override;
    void beep() override;
};

}  // namespace lorvane
