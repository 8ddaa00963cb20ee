// The safe replace as every writer uses it: the save in place and the copy,
// pin swap, unique and the editor's save, on real files: the order of the
// system calls, short writes, kept metadata, links given and planted, hard
// links, targets that are not regular files, and a real full disk.
#include "core/SafeReplace.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "core/Codepage.h"
#include "core/TextFile.h"
#include "namelists/Save.h"
#include "namelists/Scan.h"
#include "support/FaultPlan.h"
#include "support/TestSupport.h"
#include "tools/PinSwap.h"
#include "tools/TxtParser.h"
#include "tools/UniqueNames.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

// A file every writer takes: a net to rename, a pin to rebuild, an
// originalName to extend.
const char* const kInput =
    "ACCEL_ASCII \"lib.lia\"\r\n"
    "(net \"A\"\r\n"
    "(pad (netNameRef \"A\"))\r\n"
    "  (compDef \"U_1\"\r\n"
    "    (originalName \"U\")\r\n"
    "    (compPin \"1\" (pinEq 0) )\r\n";

void saveBoard(const std::string& path, SaveMode mode) {
    NameLists lists;
    std::optional<ContentStamp> stamp = scanFile(path, lists).content;
    lists[ListKind::Nets][0].newName = "B";
    save(lists, path, mode, stamp);
}

struct Writer {
    const char* name;
    void (*run)(const std::string& path);
    // Where the new text goes: the file itself, or its copy beside it.
    bool copy = false;
    std::string target(const std::string& path) const { return copy ? path + ".pcb" : path; }
};

void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}

// Those that replace the file they are given.
const Writer kInPlaceWriters[] = {
    {"Save", [](const std::string& p) { saveBoard(p, SaveMode::Replace); }},
    {"PinSwap", [](const std::string& p) { makeSwapableFile(p); }},
    {"Unique", [](const std::string& p) { makeUniqueFile(p, "AA", nullptr); }},
    {"Editor", [](const std::string& p) { writeTextFile(p, "edited\r\n", "lib.lia"); }},
};
const Writer kCopy = {"SaveACopy", [](const std::string& p) { saveBoard(p, SaveMode::Copy); },
                      true};

// What the writer makes of kInput, written the plain way.
std::string expectedText(const Writer& w) {
    test::TempDir dir;
    std::string path = dir.write("lib.lia", kInput);
    w.run(path);
    return test::readFile(w.target(path));
}

struct Event {
    fs::Op op;
    std::string path, to;
};

class ScopedTrace {
  public:
    ScopedTrace() {
        fs::setTraceHook([this](fs::Op op, const std::string& path, const std::string& to) {
            events.push_back({op, path, to});
        });
    }
    ~ScopedTrace() { fs::setTraceHook({}); }
    std::vector<Event> events;
};

// The index of the first event at or after `from` that matches, or -1.
long find(const std::vector<Event>& events, std::size_t from, fs::Op op, const std::string& path) {
    for (std::size_t i = from; i < events.size(); ++i) {
        if (events[i].op == op && events[i].path == path)
            return static_cast<long>(i);
    }
    return -1;
}

class EveryWriter : public ::testing::TestWithParam<Writer> {};
class InPlaceWriter : public ::testing::TestWithParam<Writer> {};

// The new file is written completely, synced and closed before it takes the
// old one's place, the folder is synced after, and the old file is locked
// before the new one exists: so a crash at any point leaves one whole text.
TEST_P(EveryWriter, SyncsTheNewFileBeforeItReplacesTheOld) {
    const Writer& w = GetParam();
    test::TempDir dir;
    std::string path = dir.write("lib.lia", kInput);
    if (w.copy)
        test::writeFile(w.target(path), "an older copy");
    ScopedTrace trace;
    w.run(path);
    const std::vector<Event>& ev = trace.events;

    long replace = -1;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        if (ev[i].op == fs::Op::Replace && ev[i].to == w.target(path))
            replace = static_cast<long>(i);
    }
    ASSERT_GE(replace, 0) << "no rename onto the target";
    const std::string temp = ev[replace].path;
    EXPECT_EQ(sfs::path(temp).parent_path(), dir.path());
    long open = find(ev, 0, fs::Op::Open, temp);
    long lastWrite = -1;
    for (long i = open; i >= 0 && i < replace; i = find(ev, i + 1, fs::Op::Write, temp))
        lastWrite = i;
    ASSERT_GT(lastWrite, open) << "nothing written";
    long metadata = find(ev, open, fs::Op::Metadata, temp);
    long sync = find(ev, lastWrite, fs::Op::Sync, temp);
    long close = find(ev, lastWrite, fs::Op::Close, temp);
    EXPECT_GT(metadata, lastWrite);
    EXPECT_GT(sync, metadata);
    EXPECT_GT(close, sync);
    EXPECT_GT(replace, close);
    EXPECT_GT(find(ev, replace, fs::Op::SyncFolder, dir.path().string()), replace);
    long lock = find(ev, 0, fs::Op::Lock, path);
    EXPECT_GE(lock, 0);
    EXPECT_LT(lock, open);
    EXPECT_EQ(test::filesIn(dir), w.copy ? 2u : 1u);
}

// A system may write less than it was asked to; the rest is written then.
TEST_P(EveryWriter, ShortWritesLoseNothing) {
    const Writer& w = GetParam();
    const std::string expected = expectedText(w);
    test::TempDir dir;
    std::string path = dir.write("lib.lia", kInput);
    fs::setWriteLimit(7);
    try {
        w.run(path);
    } catch (...) {
        fs::setWriteLimit(0);
        throw;
    }
    fs::setWriteLimit(0);
    EXPECT_EQ(test::readFile(w.target(path)), expected);
}

struct Metadata {
    mode_t mode;
    uid_t uid;
    gid_t gid;
    std::map<std::string, std::string> attributes;
    bool operator==(const Metadata&) const = default;
};

Metadata metadataOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    Metadata m{st.st_mode, st.st_uid, st.st_gid, {}};
    char names[4096];
    ssize_t n = ::listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        ssize_t len = ::getxattr(path.c_str(), names + at, value, sizeof value);
        m.attributes[names + at] = std::string(value, len > 0 ? static_cast<std::size_t>(len) : 0);
    }
    return m;
}

void PrintTo(const Metadata& m, std::ostream* os) {
    *os << std::oct << m.mode << std::dec << " " << m.uid << ":" << m.gid;
    for (const auto& [name, value] : m.attributes)
        *os << " " << name << "(" << value.size() << " bytes)";
}

// Mode, owner and group, an extended attribute and an access control list
// (an attribute too) come through; nobody else's file becomes ours.
TEST_P(EveryWriter, KeepsModeOwnerAttributesAndAccessList) {
    const Writer& w = GetParam();
    const std::string expected = expectedText(w);
    test::TempDir dir;
    std::string path = dir.write("lib.lia", kInput);
    const std::string target = w.target(path);
    test::writeFile(target, w.copy ? "an older copy" : kInput);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);  // nobody
    }
    if (::setxattr(target.c_str(), "user.lorvane", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes";
    if (std::system(("setfacl -m u:daemon:r '" + target + "' 2>/dev/null").c_str()) != 0)
        std::cerr << "setfacl is missing: no access control list tried\n";
    const Metadata before = metadataOf(target);

    w.run(path);
    EXPECT_EQ(test::readFile(target), expected);
    EXPECT_EQ(metadataOf(target), before);
}

// A link given as the file stays a link; the file it leads to, in another
// folder, gets the new text, written in that folder.
TEST_P(InPlaceWriter, ALinkGivenAsTheFileStaysALink) {
    const Writer& w = GetParam();
    const std::string expected = expectedText(w);
    test::TempDir links, files;
    std::string real = files.write("real.lia", kInput);
    std::string link = links.file("lib.lia");
    sfs::create_symlink("../" + files.path().filename().string() + "/real.lia", link);
    w.run(link);
    EXPECT_TRUE(sfs::is_symlink(link));
    EXPECT_EQ(sfs::canonical(link), sfs::canonical(real));
    EXPECT_EQ(test::readFile(real), expected);
    EXPECT_EQ(test::filesIn(links), 1u);
    EXPECT_EQ(test::filesIn(files), 1u);
}

// A second hard link keeps the old text: the name given gets a new file.
TEST_P(InPlaceWriter, ASecondHardLinkKeepsTheOldText) {
    const Writer& w = GetParam();
    const std::string expected = expectedText(w);
    test::TempDir dir;
    std::string path = dir.write("lib.lia", kInput);
    sfs::create_hard_link(path, dir.file("other.lia"));
    w.run(path);
    EXPECT_EQ(test::readFile(path), expected);
    EXPECT_EQ(test::readFile(dir.file("other.lia")), kInput);
    EXPECT_EQ(sfs::hard_link_count(path), 1u);
}

// Links planted at the names the new file would take are passed over, never
// followed: neither the file one points to nor the missing one another
// points to is touched.
TEST_P(EveryWriter, LinksPlantedAtTheNewFilesNameAreNotFollowed) {
    const Writer& w = GetParam();
    const std::string expected = expectedText(w);
    test::TempDir dir, elsewhere;
    std::string path = dir.write("lib.lia", kInput);
    std::string victim = elsewhere.write("victim", "not ours");
    std::string missing = elsewhere.file("missing");
    sfs::create_symlink(victim, dir.file("planted-1"));
    sfs::create_symlink(missing, dir.file("planted-2"));
    test::writeFile(dir.file("planted-3"), "taken");
    fs::setTemporaryNames([&](const std::string&, int attempt) {
        return dir.file("planted-" + std::to_string(attempt + 1));
    });
    try {
        w.run(path);
    } catch (...) {
        fs::setTemporaryNames({});
        throw;
    }
    fs::setTemporaryNames({});
    EXPECT_EQ(test::readFile(w.target(path)), expected);
    EXPECT_EQ(test::readFile(victim), "not ours");
    EXPECT_FALSE(sfs::exists(missing));
    EXPECT_EQ(test::readFile(dir.file("planted-3")), "taken");
    EXPECT_TRUE(sfs::is_symlink(dir.file("planted-1")));
}

// A pipe or a device given as the file is refused at once, naming it: a
// reader never waits on it, and it is never replaced by a regular file.
TEST_P(InPlaceWriter, RefusesPipesAndDevices) {
    const Writer& w = GetParam();
    test::TempDir dir;
    std::string pipe = dir.file("pipe.lia");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::vector<std::pair<std::string, std::string>> cases = {{pipe, "a named pipe"}};
    std::string device = dir.file("null.lia");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back({device, "a device"});
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        try {
            w.run(path);
            ADD_FAILURE() << "not refused";
        } catch (const IoError& e) {
            // The editor has a text of its own for every file it cannot write.
            if (std::string(w.name) == "Editor")
                EXPECT_STREQ(e.what(), "Cannot create file lib.lia");
            else
                EXPECT_NE(std::string(e.what()).find("\"" + path + "\" is " + kind),
                          std::string::npos)
                    << e.what();
        }
        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << "replaced by a regular file";
    }
    EXPECT_EQ(test::filesIn(dir), cases.size());
}

// On a real full disk the new text cannot be completed: the old file stays
// whole, nothing else is left, and the error says the disk is full.
TEST_P(EveryWriter, AFullDiskLeavesTheOldFileWhole) {
    const Writer& w = GetParam();
    test::SmallFileSystem disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a file system needs root";
    std::string big = kInput;
    while (big.size() < 160 * 1024)
        big += "(padStyleRef \"P\")\r\n";
    const std::string path = disk.file("lib.lia");
    test::writeFile(path, big);
    const std::string editorText(160 * 1024, 'e');
    try {
        if (std::string(w.name) == "Editor")
            writeTextFile(path, editorText, "lib.lia");
        else
            w.run(path);
        ADD_FAILURE() << "the full disk went unnoticed";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("Disk full"), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::readFile(path), big);
    EXPECT_EQ(test::filesIn(disk.dir()), 1u);
}

auto writerName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Writers, InPlaceWriter, ::testing::ValuesIn(kInPlaceWriters), writerName);
INSTANTIATE_TEST_SUITE_P(Writers, EveryWriter,
                         ::testing::Values(kInPlaceWriters[0], kInPlaceWriters[1],
                                           kInPlaceWriters[2], kInPlaceWriters[3], kCopy),
                         writerName);

// Every reader of a user's file refuses what is not a regular file, naming
// it, without waiting on a pipe or reading a device without end.
TEST(SafeReplace, ReadersRefuseWhatIsNotARegularFile) {
    test::TempDir dir;
    std::string pipe = dir.file("pipe.pcb");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::string link = dir.file("zero.pcb");
    sfs::create_symlink("/dev/zero", link);
    struct Case {
        std::string path, kind;
    } cases[] = {{pipe, "a named pipe"},
                 {"/dev/zero", "a device"},
                 {link, "a device"},
                 {dir.path().string(), "a folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string text = "\"" + c.path + "\" is " + c.kind + ", not a regular file";
        NameLists lists;
        try {
            scanFile(c.path, lists);
            ADD_FAILURE() << "scanned";
        } catch (const fs::NotAFileError& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
        EXPECT_THROW(LineReader{c.path}, fs::NotAFileError);
        // The tokenizer's and the editor's own texts name the file too.
        try {
            TTxtFileParser parser(c.path);
            ADD_FAILURE() << "tokenized";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + c.path);
        }
        try {
            TextFileReader reader(c.path, c.path, activeCodepage());
            ADD_FAILURE() << "read for the editor";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + c.path);
        }
    }
}

// A saver that waited for the lock while another save renamed its new file
// into place holds, once it gets on, the file the name stands for now.
TEST(SafeReplace, TheLockIsOnTheFileTheNameStandsFor) {
    test::TempDir dir;
    std::string path = dir.write("a.pcb", "old");
    auto first = std::make_unique<LockedFile>(path);
    std::optional<LockedFile> second;
    std::thread waiter([&] { second.emplace(path); });
    // Time for the waiter to open the old file and wait on its lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sfs::rename(dir.write("newer", "new"), path);
    first.reset();
    waiter.join();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->file().isAt(path));
}

// When the final rename fails the new text is kept as FILE.pcb where that
// name is free; a link planted there is left alone and the text stays under
// its own name, which the message gives.
TEST(SafeReplace, AFailedRenameKeepsTheTextWithoutTouchingAPlantedLink) {
    test::TempDir dir, elsewhere;
    std::string path = dir.write("lib.lia", kInput);
    std::string victim = elsewhere.write("victim", "not ours");
    sfs::create_symlink(victim, path + ".pcb");
    test::ScopedFaultHook fail([](fs::Op op) { return op == fs::Op::Replace; });
    try {
        makeSwapableFile(path);
        ADD_FAILURE() << "the rename did not fail";
    } catch (const IoError& e) {
        std::string text = e.what();
        std::size_t at = text.find("kept in \"") + 9;
        std::string kept = text.substr(at, text.find('"', at) - at);
        EXPECT_EQ(kept.rfind(path + ".lorvane-", 0), 0u) << text;
        EXPECT_NE(text.find(", as \"" + path + ".pcb\" already exists"), std::string::npos);
        EXPECT_EQ(test::readFile(kept).substr(0, 22), "ACCEL_ASCII \"lib.lia\"\r");
    }
    EXPECT_EQ(test::readFile(victim), "not ours");
    EXPECT_TRUE(sfs::is_symlink(path + ".pcb"));
    EXPECT_EQ(test::readFile(path), kInput);
}

}  // namespace
}  // namespace lorvane

#endif
