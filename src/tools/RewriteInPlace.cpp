#include "tools/RewriteInPlace.h"

#include <filesystem>

#include "core/Error.h"
#include "core/FileSystem.h"

namespace lorvane {

std::string temporaryPathFor(const std::string& path) {
    return path + ".pcb";
}

void checkReplaceable(const std::string& path) {
    // A rename would replace a read-only file where the folder allows it; the
    // user marked it read-only to keep it, so it is not rewritten.
    namespace sfs = std::filesystem;
    std::error_code ec;
    sfs::file_status st = sfs::status(path, ec);
    if (ec || !sfs::is_regular_file(st))
        return;  // opening it for reading gives the proper error
    constexpr sfs::perms anyWrite =
        sfs::perms::owner_write | sfs::perms::group_write | sfs::perms::others_write;
    if ((st.permissions() & anyWrite) == sfs::perms::none)
        throw IoError("Can't rewrite file \"" + path + "\": it is read-only");
}

void replaceByTemporary(const std::string& temporary, const std::string& path) {
    try {
        fs::replace(temporary, path);
    } catch (const IoError& e) {
        throw IoError("Can't replace file \"" + path + "\": " + e.what() +
                      "\rThe rewritten text is in \"" + temporary + "\"");
    }
}

}  // namespace lorvane
