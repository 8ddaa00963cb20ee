#pragma once
// A window's place and size kept in the settings store between runs, in the
// toolkit's own record, which also brings a window back onto a screen that
// is there now.

#include <string>
#include <utility>

class QWidget;

namespace lorvane {

class ValueStore;

// Puts the window where the store says it was left; false when nothing
// usable is stored there.
bool restoreWindowGeometry(QWidget& window, ValueStore& store, const char* name);
// The value that stores the window's place and size.
std::pair<std::string, std::string> windowGeometryValue(const QWidget& window, const char* name);

}  // namespace lorvane
