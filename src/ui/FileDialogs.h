#pragma once
// An open or save dialog that remembers the file chosen last.

#include <QString>
#include <optional>

#include "ui/Prompter.h"

namespace lorvane {

class FileDialog {
  public:
    FileDialog(QString filter, bool forSave) : m_filter(std::move(filter)), m_forSave(forSave) {}

    // Shows the dialog through the prompter; nothing when cancelled.
    std::optional<QString> execute(Prompter& prompter, QWidget* owner);
    const QString& filter() const { return m_filter; }
    const QString& lastFile() const { return m_lastFile; }
    void setLastFile(const QString& path) { m_lastFile = path; }

  private:
    QString m_filter;
    bool m_forSave;
    QString m_lastFile;
};

}  // namespace lorvane
