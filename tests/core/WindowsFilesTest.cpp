// The file-system seam on Windows itself: names of any script, names Windows
// refuses, a file another program holds without sharing it, and what a
// replace keeps of the file it replaces.
#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/FileSystem.h"
#include "core/SafeReplace.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// Paths as the program holds them: UTF-8.
std::string utf8Path(const test::TempDir& dir, const std::string& name) {
    std::u8string folder = dir.path().u8string();
    return std::string(folder.begin(), folder.end()) + "\\" + name;
}

std::wstring widePath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

std::string readAll(const std::string& path) {
    fs::InputFile in(path);
    std::string text(static_cast<std::size_t>(in.size()), '\0');
    text.resize(in.read(text.data(), text.size()));
    return text;
}

// Gives the file a new text through the safe replace; the error's text, or
// nothing.
std::string replaceText(const std::string& path, const std::string& text) {
    try {
        LockedFile target(path, LockedFile::Options{.mayBeMissing = true});
        replaceFile(target, {"\"f\"", "File \"f\" is unchanged"},
                    [&](fs::OutputFile& out) { out.write(text.data(), text.size()); });
        return {};
    } catch (const IoError& e) {
        return e.what();
    }
}

// Holds a file open as another program would: reading, sharing reading and
// writing but not its deletion, so that nobody may replace it.
class Holder {
  public:
    explicit Holder(const std::string& path)
        : m_handle(CreateFileW(widePath(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr)) {}
    ~Holder() { release(); }
    bool holds() const { return m_handle != INVALID_HANDLE_VALUE; }
    void release() {
        if (holds())
            CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
    }

  private:
    HANDLE m_handle;
};

TEST(WindowsFiles, NamesOfAnyScript) {
    for (std::string name : {"Плата.pcb", "Kühler.pcb", "基板 ①.pcb", "Πλακέτα Kühler.pcb"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const std::string path = utf8Path(dir, name);
        EXPECT_EQ(replaceText(path, "first"), "");
        EXPECT_EQ(replaceText(path, "second"), "");
        EXPECT_EQ(readAll(path), "second");
        // One file, under exactly that name.
        ASSERT_EQ(test::filesIn(dir), 1u);
        EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename().wstring(),
                  widePath(name));
        EXPECT_EQ(fs::kindOf(path), fs::FileKind::Regular);
    }
}

TEST(WindowsFiles, NamesWindowsRefusesSaySo) {
    test::TempDir dir;
    // Characters no Windows name may hold, and bytes that are no UTF-8.
    for (std::string name : {"a<b.pcb", "a>b.pcb", "a|b.pcb", "a?b.pcb", "a*b.pcb", "a\"b.pcb",
                             "\xff\xfe.pcb", "Pl\xe4tte.pcb"}) {
        SCOPED_TRACE(name);
        const std::string path = utf8Path(dir, name);
        EXPECT_EQ(replaceText(path, "text"), "Invalid file name");
        try {
            fs::InputFile in(path);
            ADD_FAILURE() << "opened";
        } catch (const IoError& e) {
            EXPECT_STREQ(e.what(), "Invalid file name");
        }
    }
    EXPECT_EQ(test::filesIn(dir), 0u);
}

// Another program holding the file without sharing its deletion (a virus
// scanner, an indexer) is waited for, a short while: the replace goes
// through once it lets go, and is refused, naming the reason, when it does
// not. Either way nothing is left beside the file.
TEST(WindowsFiles, AFileHeldByAnotherProgramIsWaitedForABoundedTime) {
    using Clock = std::chrono::steady_clock;
    test::TempDir dir;
    const std::string path = dir.write("board.pcb", "old");

    Holder brief(path);
    ASSERT_TRUE(brief.holds());
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        brief.release();
    });
    Clock::time_point start = Clock::now();
    EXPECT_EQ(replaceText(path, "new"), "");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    letGo.join();
    EXPECT_EQ(readAll(path), "new");
    EXPECT_EQ(test::filesIn(dir), 1u);

    Holder still(path);
    ASSERT_TRUE(still.holds());
    start = Clock::now();
    EXPECT_EQ(replaceText(path, "newer"),
              "File \"f\" could not be replaced: File in use by another program\r"
              "File \"f\" is unchanged");
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    EXPECT_LT(waited, std::chrono::seconds(10));
    still.release();
    EXPECT_EQ(readAll(path), "new");
    EXPECT_EQ(test::filesIn(dir), 1u);
}

// A file that is only read may still be written, renamed and removed by
// another program, as on POSIX systems.
TEST(WindowsFiles, AReaderSharesEverything) {
    test::TempDir dir;
    const std::string path = dir.write("board.pcb", "text");
    fs::InputFile reading(path);
    HANDLE writer = CreateFileW(widePath(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(writer);
    const std::string moved = dir.file("moved.pcb");
    EXPECT_TRUE(MoveFileExW(widePath(path).c_str(), widePath(moved).c_str(), 0)) << GetLastError();
    EXPECT_TRUE(DeleteFileW(widePath(moved).c_str())) << GetLastError();
}

// The new text takes over the attributes of the file it replaces.
TEST(WindowsFiles, AReplaceKeepsTheAttributes) {
    test::TempDir dir;
    const std::string path = dir.write("board.pcb", "old");
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(widePath(path).c_str(), kept));
    ASSERT_EQ(GetFileAttributesW(widePath(path).c_str()) & kept, kept);
    EXPECT_EQ(replaceText(path, "new"), "");
    EXPECT_EQ(readAll(path), "new");
    EXPECT_EQ(GetFileAttributesW(widePath(path).c_str()) & kept, kept);
}

}  // namespace
}  // namespace lorvane

#endif
