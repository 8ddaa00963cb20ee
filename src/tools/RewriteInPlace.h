#pragma once
// The way the library passes rewrite a file in place: the file is locked and
// read by the pass, the whole new text goes to a new file beside it, and only
// a finished new file takes the file's place (core/SafeReplace.h).

#include <functional>
#include <string>
#include <string_view>

#include "core/LineReader.h"

namespace lorvane {

// Receives each output line of a pass, without its line end: a file writer
// in the passes over files, memory in tests and fuzzing.
using LineSink = std::function<void(std::string_view)>;

// Reads the file at `path` with `pass`, which hands each line of its new
// text to the sink (written with the line ends a copy of the file keeps),
// then puts that text in the file's place. A file that is not a regular one or is
// read-only is refused before anything is written. Every I/O failure throws
// IoError naming the file by its full path and saying whether reading it or
// writing the new text failed; when the final replace fails,
// the new text is kept beside the file and the message says where. Any
// other failure of the pass, or of `beforeReplace` (called once the new text
// is written, before it replaces the file), passes through. After any
// failure the file is unchanged, and only a text kept that way is left
// beside it.
void rewriteInPlace(const std::string& path,
                    const std::function<void(LineReader& in, const LineSink& out)>& pass,
                    const std::function<void()>& beforeReplace = {});

}  // namespace lorvane
