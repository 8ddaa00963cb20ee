// New names from every way a user gives them, then a save: no name holding a
// double quote, CR, LF, NUL or Ctrl+Z reaches the output. An edit of a row,
// a paste of lines and a renaming of selected rows by a mask never give an
// entry such a name; a rename by old name (the map of the command line,
// which checks its lines itself) may, and a save with such a name that is
// not the one the file declares is refused and writes nothing, as is one of
// a file with text after its Ctrl+Z. A save that writes gives the input
// rewritten with the renamings of the lists it writes, none of which holds
// such a byte; the definitions' lists, which it does not write, may hold
// anything.
//
// Input: the file's text, then the steps, each a step byte and what the step
// reads; the last byte gives the length of the steps.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "fuzz/FuzzSupport.h"
#include "namelists/Editing.h"
#include "namelists/Exchange.h"
#include "namelists/NameList.h"
#include "namelists/NameRules.h"
#include "namelists/Renaming.h"
#include "namelists/Rewrite.h"
#include "namelists/Save.h"
#include "namelists/Scan.h"

using namespace lorvane;

namespace {

// The input's bytes taken from the front; zeros once it is used up.
class Bytes {
  public:
    explicit Bytes(std::string_view data) : m_data(data) {}
    std::uint8_t byte() {
        if (m_data.empty())
            return 0;
        std::uint8_t b = static_cast<std::uint8_t>(m_data[0]);
        m_data.remove_prefix(1);
        return b;
    }
    std::string_view take(std::size_t n) {
        std::string_view part = m_data.substr(0, n);
        m_data.remove_prefix(part.size());
        return part;
    }
    bool empty() const { return m_data.empty(); }

  private:
    std::string_view m_data;
};

bool clean(const Entry& e) {
    return findForbiddenByte(e.newName) == std::string_view::npos;
}

// Every entry whose new name the step changed holds no forbidden byte.
void checkChanged(const NameList& list, const std::vector<std::string>& before) {
    for (std::size_t r = 0; r < list.size(); ++r) {
        if (list[r].newName != before[r])
            FUZZ_CHECK(clean(list[r]));
    }
}

std::vector<std::string> newNames(const NameList& list) {
    std::vector<std::string> names;
    for (const Entry& e : list.entries())
        names.push_back(e.newName);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size - 1);
    const std::size_t steps = std::min<std::size_t>(data[size - 1], all.size());
    const std::string text(all.substr(0, all.size() - steps));
    Bytes input(all.substr(all.size() - steps));

    NameLists lists;
    auto reader = LineReader::fromMemory(text);
    scan(reader, lists);
    if (lists.totalEntries() == 0)
        return 0;

    Answer answer = Answer::Yes;
    const Ask ask = [&answer](const Message&) { return answer; };
    while (!input.empty()) {
        const std::uint8_t step = input.byte();
        NameList& list = lists[kAllLists[step / 4 % kListCount]];
        if (list.empty())
            continue;
        static const Answer kAnswers[] = {Answer::Yes, Answer::No, Answer::Cancel, Answer::Ok};
        answer = kAnswers[step / 32 % 4];
        const std::vector<std::string> before = newNames(list);
        const std::uint8_t pick = input.byte();
        const std::size_t row = pick % list.size();
        std::string_view bytes = input.take(input.byte() % 32);
        switch (step % 4) {
            case 0:  // an edit of one row
                list[row].newName = commitEdit(list, row, bytes, ask);
                break;
            case 1:  // a paste of lines
                pasteLines(list, splitPastedLines(bytes), ask);
                break;
            case 2:  // a mask for the rows the bits of the pick select
                for (std::size_t r = 0; r < list.size(); ++r)
                    list[r].selected = (pick >> (r % 8)) & 1u;
                try {
                    renameSelected(list, bytes);
                } catch (const RenamingError&) {
                } catch (const ForbiddenNameError&) {
                    FUZZ_CHECK(findForbiddenByte(bytes) != std::string_view::npos);
                }
                break;
            case 3: {  // a rename by old name, unchecked
                RenameByOldName item{list.kind(), list[row].oldName, std::string(bytes)};
                renameByOldNames(lists, {item});
                continue;
            }
        }
        checkChanged(list, before);
    }

    // What the save must refuse: an empty name first, then a forbidden byte,
    // in the lists the rewrite uses.
    bool empty = false, forbidden = false;
    for (ListKind kind : kAllLists) {
        if (!isRewritten(kind))
            continue;
        for (const Entry& e : lists[kind].entries()) {
            empty = empty || e.newName.empty();
            forbidden = forbidden || (e.newName != e.oldName && !clean(e));
        }
    }

    static const fuzz::ScratchFile scratch("names");
    const std::string output = rewrittenPath(scratch.path());
    fuzz::writeFile(scratch.path(), text);
    std::remove(output.c_str());
    std::optional<SaveOutcome> outcome;
    std::string refusal;
    try {
        outcome = save(lists, scratch.path(), SaveMode::Copy);
    } catch (const FormatError& e) {
        refusal = e.what();
    }
    if (empty || forbidden) {
        FUZZ_CHECK(outcome && !outcome->saved());
        FUZZ_CHECK(!std::filesystem::exists(output));
        return 0;
    }
    // Text after the Ctrl+Z would be lost: the save refuses the file.
    if (fuzz::textAfterCtrlZ(text)) {
        FUZZ_CHECK(refusal == fuzz::ctrlZRefusal(scratch.path(), text));
        FUZZ_CHECK(!std::filesystem::exists(output));
        return 0;
    }
    // None of the renamings written holds a forbidden byte: `forbidden` is
    // false.
    FUZZ_CHECK(outcome && outcome->saved());
    FUZZ_CHECK(fuzz::readFile(output) == rewriteText(text, Renamings(lists)));
    return 0;
}
