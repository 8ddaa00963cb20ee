#pragma once
// Where the help that Help (F1) opens is found.

#include <QString>

namespace lorvane {

// The help for the program whose file lies in programDir. On Windows that is
// lorvane.chm beside the program; elsewhere, or when it is missing, the HTML
// help where the install put it, then in the source tree of a build-tree
// program. When none exists, the first of these, so that opening it fails.
QString helpFile(const QString& programDir);

}  // namespace lorvane
