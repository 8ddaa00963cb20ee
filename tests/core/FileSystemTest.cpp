// The file-system seam on its own: what a name stands for, where a chain of
// links leads, a move that never takes a name, reads at an offset beside the
// sequential ones, what counts as a read-only file, and a large output.
#include "core/FileSystem.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

#ifdef __linux__
// When set, the next data sync of this program takes a while and then
// fails, as one on a failing disk does; the syncs after it succeed, as they
// may once the kernel has reported the failure.
static std::atomic<bool> nextDataSyncFails{false};
static std::atomic<bool> failingDataSyncBegun{false};

extern "C" int fdatasync(int fd) {
    if (nextDataSyncFails.exchange(false)) {
        failingDataSyncBegun = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
#endif

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

TEST(FileSystem, KindOfEveryNameAndTheRefusalThatNamesIt) {
    test::TempDir dir;
    const std::string file = dir.write("file.pcb", "x");
    const std::string link = dir.file("link.pcb");
    sfs::create_symlink(file, link);
    const std::string dangling = dir.file("dangling.pcb");
    sfs::create_symlink(dir.file("none"), dangling);
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string socket = dir.file("socket");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket.size(), sizeof address.sun_path);
    socket.copy(address.sun_path, socket.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct {
        std::string path;
        fs::FileKind kind;
        const char* text;  // of the refusal to read it, without following a link
    } cases[] = {
        {dir.file("missing"), fs::FileKind::Missing, nullptr},
        {file, fs::FileKind::Regular, nullptr},
        {link, fs::FileKind::Link, "a link"},
        {dangling, fs::FileKind::Link, "a link"},
        {dir.path().string(), fs::FileKind::Folder, "a folder"},
        {"/dev/null", fs::FileKind::Device, "a device"},
        {pipe, fs::FileKind::Pipe, "a named pipe"},
        {socket, fs::FileKind::Socket, "a socket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs::kindOf(c.path), c.kind);
        if (!c.text)
            continue;
        try {
            fs::InputFile in(c.path, nullptr, true);
            ADD_FAILURE() << "opened";
        } catch (const fs::NotAFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "\"" + c.path + "\" is " + c.text + ", not a regular file");
        }
    }
    ::close(fd);
    // Followed, the link is the file it leads to.
    EXPECT_EQ(fs::InputFile(link).size(), 1);
}

TEST(FileSystem, FollowLinksReadsEachLinkFromItsOwnFolder) {
    test::TempDir dir;
    sfs::create_directory(dir.path() / "sub");
    const std::string file = dir.write("file.pcb", "x");
    sfs::create_symlink("sub/b", dir.path() / "a");            // relative to the folder of a
    sfs::create_symlink("../file.pcb", dir.path() / "sub/b");  // relative to sub
    const std::string end = fs::followLinks(dir.file("a"));
    EXPECT_EQ(end, dir.file("sub/../file.pcb"));
    EXPECT_TRUE(sfs::equivalent(end, file));
    EXPECT_EQ(fs::followLinks(file), file);  // no link: the path as given
    sfs::create_symlink(dir.file("nowhere"), dir.path() / "dangling");
    EXPECT_EQ(fs::followLinks(dir.file("dangling")), dir.file("nowhere"));
    sfs::create_symlink("loop2", dir.path() / "loop1");
    sfs::create_symlink("loop1", dir.path() / "loop2");
    EXPECT_THROW(fs::followLinks(dir.file("loop1")), IoError);
}

TEST(FileSystem, MoveIfFreeNeverTakesAName) {
    test::TempDir dir;
    const std::string from = dir.write("from", "new");
    const std::string taken = dir.write("taken", "old");
    const std::string link = dir.file("link");
    sfs::create_symlink(dir.file("nowhere"), link);
    EXPECT_FALSE(fs::moveIfFree(from, taken));
    EXPECT_FALSE(fs::moveIfFree(from, link));  // a dangling link takes its name too
    EXPECT_EQ(test::readFile(taken), "old");
    EXPECT_TRUE(sfs::is_symlink(link));
    EXPECT_EQ(test::readFile(from), "new");
    EXPECT_TRUE(fs::moveIfFree(from, dir.file("free")));
    EXPECT_EQ(test::readFile(dir.file("free")), "new");
    EXPECT_FALSE(sfs::exists(from));
}

// Reads at an offset (the content stamp's, on threads of their own) leave
// the sequential reads and what their observer sees as they were.
TEST(FileSystem, ReadsAtAnOffsetLeaveTheSequentialOnesAlone) {
    struct Seen : fs::ReadObserver {
        void seen(const fs::InputFile&, long long offset, const char* data,
                  std::size_t n) override {
            reads.push_back({offset, std::string(data, n)});
        }
        std::vector<std::pair<long long, std::string>> reads;
    } observer;
    test::TempDir dir;
    fs::InputFile in(dir.write("f", "0123456789"), &observer);
    char buffer[4];
    ASSERT_EQ(in.read(buffer, 3), 3u);
    ASSERT_EQ(in.readAt(6, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(in.readAt(8, buffer, 4), 2u);  // short at the end
    ASSERT_EQ(in.read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    using Read = std::pair<long long, std::string>;
    EXPECT_EQ(observer.reads, (std::vector<Read>{{0, "012"}, {3, "3456"}}));
}

// A text large enough to be synced on the side as it is written comes out
// whole, also when the output is given up before its final sync.
TEST(FileSystem, ALargeOutputSyncedAsItIsWrittenIsWhole) {
    test::TempDir dir;
    std::string block(std::size_t(1) << 20, '\0');
    std::string expected;
    for (const char* name : {"whole", "given-up"}) {
        fs::OutputFile out(dir.file(name));
        expected.clear();
        for (int i = 0; i < 24; ++i) {
            block.assign(block.size(), static_cast<char>('a' + i));
            out.write(block.data(), block.size());
            expected += block;
        }
        if (std::string(name) == "whole")
            out.finish();
    }
    EXPECT_TRUE(test::readFile(dir.file("whole")) == expected);
    EXPECT_TRUE(test::readFile(dir.file("given-up")) == expected);
}

#ifdef __linux__
// A sync on the side that fails while the output is finished still fails
// the output, though the final sync then succeeds.
TEST(FileSystem, ASideSyncThatFailsFailsTheOutput) {
    test::TempDir dir;
    const std::string block(std::size_t(1) << 20, 'x');
    fs::OutputFile out(dir.file("out"));
    nextDataSyncFails = true;
    for (int i = 0; i < 24; ++i)
        out.write(block.data(), block.size());
    // The output is finished while that sync is under way.
    for (int waited = 0; !failingDataSyncBegun && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(failingDataSyncBegun) << "no sync on the side";
    try {
        out.finish();
        ADD_FAILURE() << "finish() succeeded";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), fs::errorText(EIO));
    }
}
#endif

// No write bit at all is read-only whoever asks, root included.
TEST(FileSystem, ReadOnlyIsAFileWithoutAWriteBit) {
    test::TempDir dir;
    const std::string path = dir.write("f", "x");
    for (auto [mode, readOnly] : {std::pair{0644, false}, {0444, true}, {0600, false}}) {
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        EXPECT_EQ(fs::InputFile(path).readOnly(), readOnly) << std::oct << mode;
    }
}

}  // namespace
}  // namespace lorvane

#endif
