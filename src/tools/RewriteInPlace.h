#pragma once
// The way the library passes rewrite a file in place: the whole new text goes
// to a temporary file beside it, and only a finished temporary file takes the
// file's place, by one atomic replace.

#include <functional>
#include <string>
#include <string_view>

namespace lorvane {

// Receives each output line of a pass, without its line end: a file writer
// in the passes over files, memory in tests and fuzzing.
using LineSink = std::function<void(std::string_view)>;

// The temporary file of a pass over `path`: the path with ".pcb" appended
// ("lib.lia" gives "lib.lia.pcb").
std::string temporaryPathFor(const std::string& path);

// Refuses, before anything is written, a file that must not be replaced: one
// that is read-only. Throws IoError.
void checkReplaceable(const std::string& path);

// Puts the finished temporary file in the place of `path`. When that fails the
// file stays as it was, the new text stays in the temporary file, and the
// IoError says both.
void replaceByTemporary(const std::string& temporary, const std::string& path);

}  // namespace lorvane
