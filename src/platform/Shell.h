#pragma once
// The desktop's "open" verb, the clipboard and the temporary folder, behind
// small interfaces so tests can stand in for them.

#include <QString>
#include <optional>

namespace lorvane {

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens the file with its associated program; false when that failed
    // (a missing file counts as a failure).
    virtual bool open(const QString& path);
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // The plain text, or nothing when the clipboard holds no text.
    virtual std::optional<QString> text();
    virtual void setText(const QString& text);
};

// The folder for temporary files, with a trailing separator.
QString tempFolder();

}  // namespace lorvane
