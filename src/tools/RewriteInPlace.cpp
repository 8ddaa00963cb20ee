#include "tools/RewriteInPlace.h"

#include <optional>

#include "core/Error.h"
#include "core/SafeReplace.h"

namespace lorvane {

void rewriteInPlace(const std::string& path,
                    const std::function<void(LineReader& in, LineWriter& out)>& pass,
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
    replaceFile(
        *file, {shown, "File " + shown + " is unchanged", true},
        [&](fs::OutputFile& out) {
            LineReader input(file->path());
            LineWriter lines(out);
            pass(input, lines);
            lines.flush();
        },
        file->path() + ".pcb", beforeReplace);
}

}  // namespace lorvane
