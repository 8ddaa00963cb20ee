// Every write-side file operation of the editor's Save, Save as and the save
// behind its close question made to fail in turn: the file on disk stays as
// it was, the error box says why, the text keeps its name and modified mark,
// and saving again afterwards works.
#include <gtest/gtest.h>
#include <QAction>
#include <filesystem>

#include "editor/EditorHarness.h"
#include "support/FaultPlan.h"

namespace lorvane {
namespace {

using test::EditorHarness;
using test::FailurePoint;

QString qpath(const std::string& p) {
    return QString::fromStdString(p);
}

Message errorBox(const std::string& text) {
    return Message{"Lorvane", text, Icon::Error, Buttons::Ok};
}

struct EditorPath {
    const char* name;
    bool saveAs;       // through the save dialog, to a second file
    bool viaQuestion;  // the save behind "Do you want to save it?" on closing
};

class EditorWriteFaults : public ::testing::TestWithParam<EditorPath> {};

TEST_P(EditorWriteFaults, EveryFailurePointKeepsTheFileAndTheText) {
    const EditorPath& path = GetParam();
    EditorHarness h;
    Teform& e = h.editor();
    const std::string named = h.dir.file("named.pcb");
    const std::string other = h.dir.file("other.pcb");
    const std::string target = path.saveAs ? other : named;

    auto prepare = [&] {
        test::writeFile(named, "old named\r\n");
        test::writeFile(other, "old other\r\n");
        e.show();
        // Read as the user would open it: a file written behind the
        // editor's back would be asked about before it is overwritten.
        e.loadLines(qpath(named));
        e.SetEditfn(qpath(named));
        e.se1->setText("new text\r\n");
        h.prompter.messages.clear();
        if (path.viaQuestion)
            h.prompter.answerMessage(Answer::Yes);
        if (path.saveAs)
            h.prompter.answerSave(qpath(other));
    };
    bool closed = false;
    auto run = [&] {
        if (path.viaQuestion) {
            closed = e.close();
        } else if (path.saveAs) {
            e.Saveas1->trigger();
        } else {
            e.Save1->trigger();
        }
    };
    std::size_t points = test::forEachFailurePoint(prepare, run, [&](const FailurePoint& p) {
        SCOPED_TRACE(test::describe(p));
        EXPECT_EQ(test::readFile(named), "old named\r\n");
        EXPECT_EQ(test::readFile(other), "old other\r\n");
        ASSERT_FALSE(h.prompter.messages.empty());
        const Message& shown = h.prompter.messages.back();
        EXPECT_EQ(shown.title, "Lorvane");
        EXPECT_EQ(shown.icon, Icon::Error);
        EXPECT_FALSE(shown.text.empty());
        EXPECT_EQ(e.Editfn(), qpath(named));
        EXPECT_TRUE(e.isTextModified());
        EXPECT_EQ(e.se1->text(), "new text\r\n");
        if (path.viaQuestion) {
            EXPECT_FALSE(closed);
            EXPECT_TRUE(e.isVisible());
        }
        EXPECT_TRUE(h.prompter.allUsed());
    });
    // Open, write, sync, close and the replace at least.
    EXPECT_GE(points, 5u);

    // Afterwards the same command saves.
    prepare();
    run();
    EXPECT_EQ(test::readFile(target), "new text\r\n");
    EXPECT_FALSE(e.isTextModified());
    EXPECT_TRUE(h.prompter.allUsed());
}

INSTANTIATE_TEST_SUITE_P(Paths, EditorWriteFaults,
                         ::testing::Values(EditorPath{"Save", false, false},
                                           EditorPath{"SaveAs", true, false},
                                           EditorPath{"CloseQuestion", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file named by the text turned into a folder before Save: refused with
// the create text, nothing changes.
TEST(EditorWriteConditions, TargetReplacedByAFolder) {
    EditorHarness h;
    Teform& e = h.editor();
    const std::string named = h.dir.write("named.pcb", "old");
    e.SetEditfn(qpath(named));
    e.se1->setText("new");
    std::filesystem::remove(named);
    std::filesystem::create_directory(named);
    e.Save1->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], errorBox("Cannot create file " + named + "."));
    EXPECT_TRUE(std::filesystem::is_directory(named));
    EXPECT_TRUE(e.isTextModified());
}

}  // namespace
}  // namespace lorvane
