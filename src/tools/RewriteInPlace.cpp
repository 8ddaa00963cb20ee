#include "tools/RewriteInPlace.h"

#include <optional>

#include "core/Error.h"
#include "core/SafeReplace.h"

namespace lorvane {

namespace {

// A failure of reading the file, carried past the replace, which reports
// every I/O error of its writer as one of writing the new text.
struct ReadFailure {
    std::string text;
};

}  // namespace

void rewriteInPlace(const std::string& path,
                    const std::function<void(LineReader& in, const LineSink& out)>& pass,
                    const std::function<void()>& beforeReplace) {
    const std::string shown = "\"" + path + "\"";
    std::optional<LockedFile> file;
    try {
        file.emplace(path);
    } catch (const fs::NotAFileError&) {
        throw;  // its text names the file already
    } catch (const IoError& e) {
        throw IoError("Can't open file " + shown + ": " + e.what());
    }
    // A rename would replace a read-only file where the folder allows it; the
    // user marked it read-only to keep it, so it is not rewritten.
    if (file->file().readOnly())
        throw IoError("Can't rewrite file " + shown + ": it is read-only");
    const std::string unchanged = "File " + shown + " is unchanged";
    try {
        replaceFile(
            *file, {shown, unchanged, true},
            [&](fs::OutputFile& out) {
                LineWriter lines(out);
                bool writing = false;
                try {
                    LineReader input(file->path());
                    pass(input, [&](std::string_view line) {
                        writing = true;
                        lines.writeLine(line, input.lineEnd());
                        writing = false;
                    });
                } catch (const IoError& e) {
                    if (writing)
                        throw;
                    throw ReadFailure{e.what()};
                }
                lines.flush();
            },
            file->path() + ".pcb", beforeReplace);
    } catch (const ReadFailure& f) {
        throw IoError("Can't read file " + shown + ": " + f.text + "\r" + unchanged);
    }
}

}  // namespace lorvane
