#pragma once
// Teform, the editor window: a top-level window of its own with the text of
// one file.

#include <QMainWindow>

namespace lorvane {

struct AppServices;

class Teform : public QMainWindow {
    Q_OBJECT
  public:
    explicit Teform(AppServices& services);

    bool isTextModified() const;
    // The window's close query: false when closing must not go on.
    bool closeQuery();

  private:
    AppServices& m_services;
};

}  // namespace lorvane
