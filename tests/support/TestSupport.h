#pragma once
// Helpers for tests: a temporary folder per test, whole-file read and write,
// and the paths of fixtures and of the shared corpus.

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Codepage.h"
#include "core/Message.h"

namespace lorvane {

// A message as a failing check prints it: title, text and, for UTF-8, a mark.
inline void PrintTo(const Message& m, std::ostream* os) {
    *os << "{" << m.title << " / \"" << m.text << "\"" << (m.utf8 ? " (UTF-8)" : "") << "}";
}

}  // namespace lorvane

namespace lorvane::test {

// Sets the code page in force for one test and puts the old one back.
class CodepageScope {
  public:
    explicit CodepageScope(int id) : m_old(activeCodepage().id()) { setActiveCodepage(id); }
    ~CodepageScope() { setActiveCodepage(m_old); }

  private:
    int m_old;
};

// A fresh folder removed again when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const;
    // Writes a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path m_path;
};

// A tmpfs of a few pages mounted on a fresh folder for the object's life,
// where the process may mount one (as root; CI runs as root). Files put
// there meet a real full disk.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    const TempDir& dir() const { return m_dir; }
    // Fills what is left with a file of its own, so that the next write
    // that needs a new page fails.
    void fill();

  private:
    TempDir m_dir;
    bool m_mounted = false;
};

// Makes a symbolic link; false where the system's library cannot (mingw's
// has none), and the caller skips what needs one.
bool makeSymlink(const std::string& target, const std::string& link);
// Puts a folder where the file `path` was, as another program might while
// this one holds the file open.
void putFolderInPlaceOf(const std::string& path);

// How many names the folder holds: what a pass leaves behind shows here.
std::size_t filesIn(const TempDir& dir);
std::string readFile(const std::string& path);
// The lines of a text by the text-file rules, worked out byte by byte here
// rather than by the reader: CR LF, a lone CR and a lone LF each end a line,
// and Ctrl+Z ends the text.
std::vector<std::string> textLines(std::string_view text);
// The line end a copy of the text is written with: LF when its first line
// end is a lone LF, CR LF otherwise.
std::string copyLineEnd(std::string_view text);
void writeFile(const std::string& path, const std::string& bytes);
std::string fixture(const std::string& relative);
// The shared corpus folder, or empty when it is not on this machine.
std::string corpusDir();
std::vector<std::string> corpusFiles(const std::string& subfolder);

}  // namespace lorvane::test
