#pragma once
// What the windows keep in the settings store between runs, beside the
// postfix: each window's place and size, whether the main window stays on
// top, and the boards loaded last.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ValueStore.h"

namespace lorvane::memory {

// The names of the values. A window's geometry is the toolkit's own record
// of it, as text.
inline constexpr char kMainWindowGeometry[] = "MainWindowGeometry";
inline constexpr char kEditorGeometry[] = "EditorWindowGeometry";
inline constexpr char kStayOnTop[] = "StayOnTop";
// The boards loaded last, newest first.
inline constexpr std::size_t kRecentFiles = 8;

using Values = std::vector<std::pair<std::string, std::string>>;

// A stored text, or nothing when it is missing or cannot be read: what a
// window remembers is a convenience, never a reason for a command to fail.
std::optional<std::string> readQuietly(ValueStore& store, const std::string& name);
// Stores the values; false when they could not be stored.
bool writeQuietly(ValueStore& store, const Values& values);

// True unless "false" is stored: the main window stays on top by default.
bool stayOnTop(ValueStore& store);
std::pair<std::string, std::string> stayOnTopValue(bool on);

// The paths (UTF-8) of the boards loaded last, newest first.
std::vector<std::string> recentFiles(ValueStore& store);
// The list with `path` first, once, and at most kRecentFiles long.
std::vector<std::string> withRecentFile(std::vector<std::string> files, const std::string& path);
// The values that store the list ("RecentFile1" to "RecentFile8", empty
// when unused).
Values recentFileValues(const std::vector<std::string>& files);

}  // namespace lorvane::memory
