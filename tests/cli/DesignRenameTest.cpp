// Several files renamed as one design, the preview of a rename as a unified
// diff, and a replace that fails part way through a set.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/CliFaults.h"
#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

namespace stdfs = std::filesystem;
using test::runCli;

// Nets A and GND and component U1 in both files; net B only in the board.
const char* const kSchematic =
    "ACCEL_ASCII \"s.sch\"\r\n"
    "(net \"A\"\r\n"
    "(net \"GND\"\r\n"
    "(compInst \"U1\"\r\n"
    "(node \"U1\" \"1\")\r\n";
// The line ends are LF here and CR LF in the schematic, so the whole-text comparisons also show
// that a rewrite keeps the line ends each file came with.
const char* const kBoard =
    "ACCEL_ASCII \"b.pcb\"\n"
    "(net \"A\"\n"
    "(net \"B\"\n"
    "(net \"GND\"\n"
    "(compInst \"U1\"\n"
    "(pad (padNum 1) (netNameRef \"A\")\n";

// Members are initialised in the order they are declared, so dir has to stay first: the two writes
// below already use it.
struct Pair {
    test::TempDir dir;
    std::string sch = dir.write("s.sch", kSchematic);
    std::string pcb = dir.write("b.pcb", kBoard);
};

TEST(CliDesignRename, AMapLineAppliesToEveryFileThatHoldsIt) {
    Pair p;
    // The last line repeats the first. It is accepted, and the expected output names the rename
    // once per file.
    std::string map =
        p.dir.write("map", "nets\tA\tSIG\nnets\tB\tB2\ncomps\tU1\tIC1\nnets\tA\tSIG\n");
    auto r = runCli({"rename", "--map", map, p.sch, p.pcb});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each file reports the map lines that applied to it, in map order, and then its own result.
    // The schematic has no net B, so that line is absent from its part and is no error.
    EXPECT_EQ(r.out,
              "nets\tA\tSIG\ncomps\tU1\tIC1\nFile \"s.sch\"\nwas rewritten.\n"
              "nets\tA\tSIG\nnets\tB\tB2\ncomps\tU1\tIC1\nFile \"b.pcb\"\nwas rewritten.\n");
    EXPECT_EQ(test::readFile(p.sch),
              "ACCEL_ASCII \"s.sch\"\r\n(net \"SIG\"\r\n(net \"GND\"\r\n(compInst \"IC1\"\r\n"
              "(node \"IC1\" \"1\")\r\n");
    // The reference in netNameRef follows the net's new name, just as the node in the schematic
    // follows the component's.
    EXPECT_EQ(test::readFile(p.pcb),
              "ACCEL_ASCII \"b.pcb\"\n(net \"SIG\"\n(net \"B2\"\n(net \"GND\"\n(compInst \"IC1\"\n"
              "(pad (padNum 1) (netNameRef \"SIG\")\n");
}

TEST(CliDesignRename, ALineNoFileHoldsIsRefusedAndNothingIsWritten) {
    Pair p;
    std::string map = p.dir.write("map", "nets\tA\tSIG\r\nnets\tNONE\tX\r\n");
    for (bool dryRun : {false, true}) {
        std::vector<std::string> args = {"rename", "--map", map, p.sch, p.pcb, "--copy"};
        if (dryRun)
            args.push_back("--dry-run");
        auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "map line 2 names an old name no file's list holds: nets\tNONE\tX\n");
        EXPECT_EQ(test::readFile(p.sch), kSchematic);
        EXPECT_EQ(test::readFile(p.pcb), kBoard);
        // The three entries are the schematic, the board and the map. With --copy a write would
        // leave its text in a new file, which comparing the two inputs would miss.
        EXPECT_EQ(std::distance(stdfs::directory_iterator(p.dir.path()), {}), 3);
    }
}

TEST(CliDesignRename, AutorenameGivesANetOneNameInEveryFile) {
    test::TempDir dir;
    // N00 is taken in the board only, and the schematic's nets come first.
    std::string sch = dir.write("s.sch", "ACCEL_ASCII\r\n(net \"NET1234\"\r\n(net \"VCC\"\r\n");
    std::string pcb = dir.write(
        "b.pcb", "ACCEL_ASCII\r\n(net \"N00\"\r\n(net \"NET1234\"\r\n(net \"X00005\"\r\n");
    auto r = runCli({"autorename", sch, pcb});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The schematic alone would allow N00 for NET1234, but the board holds N00, so both files get
    // N01 and X00005 takes the next number, N02. VCC and N00 keep their names.
    EXPECT_EQ(r.out,
              "NET1234\tN01\nFile \"s.sch\"\nwas rewritten.\n"
              "NET1234\tN01\nX00005\tN02\nFile \"b.pcb\"\nwas rewritten.\n");
    EXPECT_EQ(test::readFile(sch), "ACCEL_ASCII\r\n(net \"N01\"\r\n(net \"VCC\"\r\n");
    EXPECT_EQ(test::readFile(pcb),
              "ACCEL_ASCII\r\n(net \"N00\"\r\n(net \"N01\"\r\n(net \"N02\"\r\n");
}

// Runs lorvane-cli in `dir` (a shell line, so that relative paths count
// from there) with its stdout in `out`; the exit code.
int runIn(const stdfs::path& dir, const std::string& args, const std::string& out) {
    // The folder and the output path are quoted here, but args goes to the shell as it is, so
    // callers quote whatever needs it. The redirection takes effect after the cd: a relative out
    // would land in dir.
    const std::string line =
        "cd '" + dir.string() + "' && '" LORVANE_CLI "' " + args + " > '" + out + "' 2>/dev/null";
    return WEXITSTATUS(std::system(line.c_str()));
}

// The preview of `args` on copies of `files` patched with patch -p1 --binary
// must give byte for byte what the real run writes; with `changes`, every
// file has a diff.
void expectPreviewIsTheRun(const std::vector<std::string>& files, const std::string& args,
                           bool changes = true) {
    // One folder gets the real run, the other the patch, so neither result can leak into the
    // other.
    test::TempDir run, preview;
    std::string names;
    for (const std::string& f : files) {
        // The folder part is dropped, so the files of one call need different names: copy_file
        // throws when its target exists.
        const std::string name = stdfs::path(f).filename().string();
        stdfs::create_directories(run.path() / "d");
        stdfs::copy_file(f, run.path() / "d" / name);
        // copy_file takes the permissions along, and the commands refuse to rewrite a read-only
        // file, so a read-only source would otherwise fail the real run below.
        stdfs::permissions(run.path() / "d" / name, stdfs::perms::owner_write,
                           stdfs::perm_options::add);
        // The detour through d/.. is deliberate input: the diff headers checked below must still
        // say d/ and the name.
        names += " ./d/../d/" + name;
    }
    // This copy has to be made before the real run, since the patch needs the old text to apply
    // to.
    stdfs::copy(run.path() / "d", preview.path() / "d");
    const std::string diff = preview.file("diff");
    // A failed ASSERT leaves this helper but not the test that called it, so later calls still
    // run.
    ASSERT_EQ(runIn(run.path(), args + " --dry-run" + names, diff), 0);
    // Nothing written: no file beside them either.
    EXPECT_EQ(std::distance(stdfs::directory_iterator(run.path() / "d"), {}),
              static_cast<long>(files.size()));
    const std::string text = test::readFile(diff);
    for (const std::string& f : files) {
        if (!changes)
            break;
        const std::string name = stdfs::path(f).filename().string();
        // The header is searched for anywhere in the text, as one diff carries the parts of all
        // files.
        EXPECT_NE(text.find("--- a/d/" + name + "\n+++ b/d/" + name + "\n"), std::string::npos)
            << name << " has no diff";
    }
    // -p1 strips the a/ and b/ of the headers, which leaves paths relative to the preview folder.
    // --binary keeps patch from touching the CRs.
    const std::string patch =
        "cd '" + preview.path().string() + "' && patch -s -p1 --binary -i diff >/dev/null 2>&1";
    ASSERT_EQ(std::system(patch.c_str()), 0);
    // The same arguments and names as the preview, without --dry-run. The report goes beside the
    // folder d, not into it.
    ASSERT_EQ(runIn(run.path(), args + names, run.file("out")), 0);
    for (const std::string& f : files) {
        const std::string name = stdfs::path(f).filename().string();
        const std::string patched = test::readFile(preview.file("d/" + name));
        // A plain comparison inside EXPECT_TRUE makes a mismatch print the file's name instead of
        // two whole designs.
        EXPECT_TRUE(patched == test::readFile(run.file("d/" + name))) << name;
        // Without this, a preview and a run that both did nothing would pass as equal.
        EXPECT_EQ(patched != test::readFile(f), changes) << name;
    }
}

TEST(CliDesignRename, ThePreviewPatchedIsTheRun) {
    Pair p;
    // A file without its last line end and with a lone CR: lines whose
    // count patch sees change too.
    std::string odd = p.dir.write("odd.pcb", "ACCEL_ASCII\r\n(net \"A\"\r(net \"Q\"\r\n(net \"A\"");
    // Net B is in the board alone and U1 is missing from the odd file, so the three diffs come
    // from different parts of the map.
    std::string map = p.dir.write("map", "nets\tA\tSIG\ncomps\tU1\tIC1\nnets\tB\tB2\n");
    expectPreviewIsTheRun({p.sch, p.pcb, odd}, "rename --map '" + map + "'");
    expectPreviewIsTheRun({p.sch}, "rename --map '" + p.dir.write("one", "nets\tA\tS\n") + "'");
    std::string net = p.dir.write("net.pcb", "ACCEL_ASCII\r\n(net \"NET1234\"\r\n(net \"V\"\r\n");
    std::string lf = p.dir.write("lf.sch", "ACCEL_ASCII\n(net \"NET1234\"\n(net \"A5678\"\n");
    // The mask is in single quotes because the arguments pass through a shell. The two files share
    // NET1234 but differ in their line ends.
    expectPreviewIsTheRun({net, lf}, "autorename --mask 'X%1:.3d'");
    expectPreviewIsTheRun({net}, "autorename");
}

// Some nets and components of the pair: renamed in both files where both
// hold them, nets of the board alone too.
std::string corpusMap(const std::vector<std::string>& files) {
    std::string map;
    int n = 0;
    for (const std::string& f : files) {
        auto r = runCli({"scan", f});
        std::size_t at = 0;
        // taken counts the scan lines read, skipped ones included, so a file gives at most 40
        // names and fewer when other lists come among its first lines.
        for (int taken = 0; taken < 40 && at < r.out.size(); ++taken) {
            std::size_t end = r.out.find('\n', at);
            std::string line = r.out.substr(at, end - at);
            at = end + 1;
            if (!line.starts_with("nets\t") && !line.starts_with("comps\t"))
                continue;
            // A scan line is LIST, LINE and NAME with tabs between: the list ends at the first tab
            // and the name starts after the last.
            std::string list = line.substr(0, line.find('\t'));
            std::string name = line.substr(line.rfind('\t') + 1);
            // An old name stands between two tabs in the map. Once the first file has added GND as
            // RN1, the second file's GND is found and skipped, so no old name gets two new ones.
            // The list is not compared: a component named like a mapped net is left out too.
            if (map.find("\t" + name + "\t") == std::string::npos)
                map += list + "\t" + name + "\tRN" + std::to_string(++n) + "\n";
        }
    }
    return map;
}

TEST(CliDesignRename, ThePreviewPatchedIsTheRunOnTheCorpusPairs) {
    const std::string corpus = test::corpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus";
    // Schematics with CR LF line ends, the carnivore board with LF and CR LF.
    const std::vector<std::vector<std::string>> pairs = {
        {"carnivore2-board.sch", "carnivore2-board.pcb"},
        {"carnivore2-board.sch", "carnivore2-board.crlf.pcb"},
        {"microbit-Modulebit_open.sch", "microbit-MB_004.pcb"}};
    test::TempDir dir;
    for (const auto& pair : pairs) {
        std::vector<std::string> files;
        for (const std::string& name : pair)
            files.push_back(corpus + "/pcad/" + name);
        // The first two pairs share a schematic and so a map name. The later write replaces a map
        // whose runs are over.
        std::string map = dir.write(pair[0] + ".map", corpusMap(files));
        expectPreviewIsTheRun(files, "rename --map '" + map + "'");
        // The microbit nets have no generated names.
        expectPreviewIsTheRun(files, "autorename", pair[0].starts_with("carnivore"));
    }
}

TEST(CliDesignRename, ADiffNamesAPathOutsideTheFolderFromTheRoot) {
    Pair p;
    std::string map = p.dir.write("map", "nets\tA\tSIG\n");
    auto r = runCli({"rename", "--dry-run", "--map", map, p.sch});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string name = stdfs::path(p.sch).relative_path().generic_string();
    EXPECT_TRUE(r.out.starts_with("--- a/" + name + "\n+++ b/" + name + "\n@@ -1,5 +1,5 @@\n"))
        << r.out;
    EXPECT_EQ(test::readFile(p.sch), kSchematic);
    // A path that leads above the folder the command runs in is given
    // from the root too; one below it as given, made plain.
    stdfs::create_directories(p.dir.path() / "sub");
    const std::string out = p.dir.file("out");
    // Seen from sub, the board's path comes down to ../b.pcb, which is above the working folder
    // despite passing through sub.
    ASSERT_EQ(runIn(p.dir.path() / "sub",
                    "rename --dry-run --map ../map ../s.sch ./../sub/../b.pcb", out),
              0);
    const std::string board = stdfs::path(p.pcb).relative_path().generic_string();
    EXPECT_NE(test::readFile(out).find("--- a/" + board + "\n+++ b/" + board + "\n"),
              std::string::npos);
    // This path also goes through .. but ends inside the working folder, so the header holds plain
    // s.sch.
    ASSERT_EQ(runIn(p.dir.path(), "rename --dry-run --map map ./sub/.././s.sch", out), 0);
    EXPECT_TRUE(test::readFile(out).starts_with("--- a/s.sch\n+++ b/s.sch\n"));
}

TEST(CliDesignRename, AReplaceThatFailsPartWaySaysExactlyWhatWasDone) {
    test::TempDir dir;
    const std::string a = dir.file("a.sch"), b = dir.file("b.pcb"), c = dir.file("c.pcb");
    const std::string map = dir.write("map", "nets\tA\tSIG\n");
    // Both runs must start from the same files, so what a run left beside them is removed first.
    // Removing a file that does not exist is no error.
    auto prepare = [&] {
        for (const std::string& f : {a, b, c})
            stdfs::remove(f + ".pcb");
        dir.write("a.sch", kSchematic);
        dir.write("b.pcb", kBoard);
        dir.write("c.pcb", kBoard);
    };
    const std::vector<std::string> args = {"rename", "--map", map, a, b, c};
    prepare();
    // A run with no failure gives two things: the new texts to compare with later, and the list of
    // file operations in which to find the one to fail.
    test::FaultyCliRun clean = test::runCliFailingAt(0, args);
    ASSERT_EQ(clean.result.exitCode, 0) << clean.result.err;
    const std::string newSchematic = test::readFile(a);
    const std::string newBoardText = test::readFile(b);
    // The second file's replace.
    std::size_t second = 0;
    // The operations are counted from 1 for runCliFailingAt, hence k + 1: a second replace at
    // index 7 is number 8. That leaves 0 to mean not found, and a nonzero value ends the loop.
    for (std::size_t k = 0, replaces = 0; k < clean.ops.size() && !second; ++k) {
        if (clean.ops[k] == "replace" && ++replaces == 2)
            second = k + 1;
    }
    ASSERT_NE(second, 0u);
    prepare();
    test::FaultyCliRun failed = test::runCliFailingAt(second, args);
    EXPECT_EQ(failed.result.exitCode, 3);
    // The first file has been rewritten by now, but stdout stays empty and stderr alone tells what
    // was done.
    EXPECT_EQ(failed.result.out, "");
    // The file that failed is given by its name, the others by their full paths. The last file's
    // new text is already on disk although its replace was never reached.
    EXPECT_EQ(failed.result.err,
              "File \"b.pcb\" could not be replaced: File access denied\n"
              "The rewritten text is kept in \"b.pcb.pcb\"\n"
              "File \"b.pcb\" is unchanged\n"
              "Already rewritten: \"" +
                  a +
                  "\"\n"
                  "Not rewritten: \"" +
                  c + "\"; its new text is kept in \"" + c + ".pcb\"\n");
    EXPECT_EQ(test::readFile(a), newSchematic);
    EXPECT_EQ(test::readFile(b), kBoard);
    EXPECT_EQ(test::readFile(c), kBoard);
    EXPECT_EQ(test::readFile(b + ".pcb"), newBoardText);
    // The second and third file had the same text and the same map, so one expected text serves
    // both.
    EXPECT_EQ(test::readFile(c + ".pcb"), newBoardText);
}

}  // namespace
}  // namespace lorvane
