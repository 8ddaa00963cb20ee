/*
 * File system and text helpers that the tests build on. TempDir owns a folder for its lifetime,
 * and SmallFileSystem mounts a small tmpfs over such a folder, so the mount has to go before the
 * folder does. The free functions read and write whole files byte for byte, work out expected
 * lines and line ends, and find fixtures and corpus files. Reading or writing a file that cannot
 * be opened throws, while an absent corpus just gives empty results.
 */
#include "support/TestSupport.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <algorithm>

#ifdef __linux__
#include <sys/mount.h>
#endif

namespace lorvane::test {

namespace fsys = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto name = "lorvane-test-" + std::to_string(rd()) + "-" + std::to_string(counter++);
        auto p = fsys::temp_directory_path() / name;
        // create_directory returns false when the name is already taken, and the loop then draws
        // another; other errors, such as a missing parent folder, throw at once.
        if (fsys::create_directory(p)) {
            m_path = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write permission that a test may have taken away.
    for (auto it = fsys::recursive_directory_iterator(m_path, ec);
         !ec && it != fsys::recursive_directory_iterator(); it.increment(ec)) {
        // Rights are added before increment(), the step that enters a folder just visited, so a
        // folder the test had closed can be read in time. The error_code forms keep exceptions out
        // of the destructor.
        fsys::permissions(it->path(), fsys::perms::owner_all, fsys::perm_options::add, ec);
    }
    fsys::permissions(m_path, fsys::perms::owner_all, fsys::perm_options::add, ec);
    fsys::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name) const {
#ifdef _WIN32
    // Names are UTF-8, as everywhere in the program; a path made from a
    // plain string would read them in the locale's code page instead.
    return (m_path / std::u8string(name.begin(), name.end())).string();
#else
    return (m_path / name).string();
#endif
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string p = file(name);
    writeFile(p, bytes);
    return p;
}

SmallFileSystem::SmallFileSystem(std::size_t bytes) {
#ifdef __linux__
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    // Without the right to mount, m_mounted stays false and the folder remains an ordinary one, so
    // a test must ask mounted() before it counts on the size limit.
    m_mounted =
        ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
#else
    (void)bytes;
#endif
}

SmallFileSystem::~SmallFileSystem() {
#ifdef __linux__
    // MNT_DETACH takes the mount away even if a file on it is still open. This has to happen here,
    // since m_dir is destroyed after this body and could not remove a folder that is still a mount
    // point.
    if (m_mounted)
        ::umount2(m_dir.path().c_str(), MNT_DETACH);
#endif
}

void SmallFileSystem::fill() {
    std::ofstream out(file("filler"), std::ios::binary);
    const std::string page(4096, 'f');
    // The flush pushes each page out at once, so the full disk shows as a failed write and not as
    // data left in the buffer. The loop ends only on failure: call it only when mounted() is true.
    while (out.write(page.data(), static_cast<std::streamsize>(page.size())) && out.flush()) {
    }
}

bool makeSymlink(const std::string& target, const std::string& link) {
    std::error_code ec;
    fsys::create_symlink(target, link, ec);
    return !ec;
}

void putFolderInPlaceOf(const std::string& path) {
#ifdef _WIN32
    // Windows keeps the name of a removed file for as long as a program holds
    // it open: the file is moved out of the way and removed there.
    fsys::path gone =
        fsys::temp_directory_path() / ("lorvane-gone-" + std::to_string(std::random_device{}()));
    fsys::rename(path, gone);
    fsys::remove(gone);
#else
    // Elsewhere the name is free as soon as the file is unlinked, even while a program holds it
    // open, so the folder can take it directly.
    fsys::remove(path);
#endif
    fsys::create_directory(path);
}

std::size_t filesIn(const TempDir& dir) {
    // Subfolders are not entered; each counts as one name.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                                  std::filesystem::directory_iterator()));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "a\r\nb\rc\x1a" followed by "d" gives a, b and c: the CR LF counts once, and c is still open
// when Ctrl+Z stops the loop. "a\n" gives one line, "a\n\n" gives two, the second empty, and an
// empty text gives none.
std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // a line has begun that no line end closed yet
    for (std::size_t i = 0; i < text.size() && text[i] != '\x1a'; ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

std::string copyLineEnd(std::string_view text) {
    // Without a Ctrl+Z, find returns npos and substr keeps the whole text. A line end after Ctrl+Z
    // does not count, so "a\x1a\n" gives CR LF.
    std::size_t end = text.substr(0, text.find('\x1a')).find_first_of("\r\n");
    return end != std::string_view::npos && text[end] == '\n' ? "\n" : "\r\n";
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps Windows from turning LF into CR LF, so tests of line ends get exactly the
    // bytes they passed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fixture(const std::string& relative) {
    return (fsys::path(LORVANE_FIXTURES) / relative).string();
}

std::string corpusDir() {
    std::error_code ec;
    if (fsys::is_directory(LORVANE_CORPUS, ec))
        return LORVANE_CORPUS;
    return {};
}

std::vector<std::string> corpusFiles(const std::string& subfolder) {
    std::vector<std::string> files;
    std::string dir = corpusDir();
    if (dir.empty())
        return files;
    std::error_code ec;
    // With ec, a missing subfolder makes the loop end at once, and the list comes back empty.
    for (const auto& e : fsys::directory_iterator(fsys::path(dir) / subfolder, ec)) {
        if (e.is_regular_file())
            files.push_back(e.path().string());
    }
    // Directory order is unspecified; sorting gives the same order on each run over the same
    // files.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace lorvane::test
