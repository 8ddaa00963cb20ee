#pragma once
// The numbering mask of bulk renaming: a template with two arguments, the
// prefix (argument 0, a text) and the counter (argument 1, a number), and
// directives "%" [index ":"] ["-"] [width] ["." precision] type.

#include <string>
#include <string_view>
#include <utility>

#include "core/Error.h"

namespace lorvane {

// Every failure of a renaming run reports this one text.
inline constexpr const char* kRenamingErrorText =
    "Error during renaming.\rRename process is not complete.";

// A renaming run cannot go on: the mask is invalid or does not fit its
// arguments, or the names came back to the first one. The text is the one
// above; the detail says what went wrong, for a front end that shows it.
class RenamingError : public Error {
  public:
    explicit RenamingError(std::string detail)
        : Error(kRenamingErrorText), m_detail(std::move(detail)) {}
    // "Directive \"%d\" at character 1 of the mask: type d takes the counter
    // (argument 1), not argument 0"
    const std::string& detail() const { return m_detail; }

  private:
    std::string m_detail;
};

// A width above this would build names no file should carry (and a
// mistyped mask could ask for gigabytes); such a mask fails like any other
// invalid one.
inline constexpr int kMaxMaskWidth = 1024;

// The mask with each directive replaced by its argument. Types s (argument
// 0), d, u and x (argument 1), in either case; throws RenamingError for an
// index above 1, another type character, a type that does not fit its
// argument, or a width above kMaxMaskWidth. An unfinished directive at the
// end of the mask produces nothing.
std::string formatMask(std::string_view mask, std::string_view prefix, int counter);

}  // namespace lorvane
