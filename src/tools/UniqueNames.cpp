#include "tools/UniqueNames.h"

#include <optional>

#include "core/Error.h"
#include "namelists/Scan.h"
#include "tools/RewriteInPlace.h"

namespace lorvane {

const char* const kPostfixValue = "Postfix";

namespace {

constexpr std::string_view kCompDefKey = "compDef \"";
constexpr std::string_view kOriginalNameKey = "originalName \"";

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

void insertInto(std::string& line, std::string_view postfix) {
    std::size_t key = line.find(kOriginalNameKey);
    std::size_t quote = line.find('"', key + kOriginalNameKey.size());
    line.insert(quote == std::string::npos ? line.size() : quote, postfix);
}

}  // namespace

bool isPostfix(std::string_view text) {
    return text.size() == 2 && isCapital(text[0]) && isCapital(text[1]);
}

std::string postfixAfter(const std::optional<std::string>& stored) {
    if (!stored || !isPostfix(*stored))
        return "AA";
    std::string next = *stored;
    if (++next[1] > 'Z') {
        next[1] = 'A';
        if (++next[0] > 'Z')
            next[0] = 'A';
    }
    return next;
}

std::string nextPostfix(ValueStore& store) {
    return postfixAfter(store.readString(kPostfixValue));
}

UniqueOutcome insertPostfix(LineReader& input, const LineSink& output, std::string_view postfix) {
    UniqueOutcome outcome;
    std::string line;
    while (input.next(line)) {
        ++outcome.lines;
        if (outcome.lines == 1 && line.find("ACCEL_ASCII") == std::string::npos) {
            outcome.markerFound = false;
            return outcome;
        }
        output(line);
        // The line after a compDef line is done here: it is never itself
        // taken as a compDef line.
        if (line.find(kCompDefKey) != std::string::npos && input.next(line)) {
            ++outcome.lines;
            if (line.find(kOriginalNameKey) != std::string::npos) {
                insertInto(line, postfix);
                ++outcome.names;
            }
            output(line);
        }
    }
    return outcome;
}

UniqueOutcome makeUniqueFile(const std::string& path, const std::string& postfix,
                             ValueStore* store) {
    UniqueOutcome outcome;
    std::optional<std::string> before;
    bool stored = false;
    try {
        rewriteInPlace(
            path,
            [&](LineReader& in, const LineSink& out) {
                outcome = insertPostfix(in, out, postfix);
                if (!outcome.markerFound)
                    throw FormatError(kNotPcadAscii);
                refuseTextAfterCtrlZ(in, path);
            },
            // Stored before the file is replaced: a store that fails leaves
            // the file as it was, so no run ever rewrites a file and then
            // offers the same postfix again.
            [&] {
                if (store) {
                    before = store->readString(kPostfixValue);
                    store->writeString(kPostfixValue, postfix);
                    stored = true;
                }
            });
    } catch (...) {
        if (stored) {
            // The file was not rewritten: the next run offers this postfix
            // again. Should even that fail, a postfix is skipped, which is
            // harmless.
            try {
                if (before)
                    store->writeString(kPostfixValue, *before);
                else
                    store->remove(kPostfixValue);
            } catch (const Error&) {
            }
        }
        throw;
    }
    return outcome;
}

Message uniqueDoneMessage(const std::string& path) {
    return Message{"Information", "File \"" + path + "\" was rewritten", Icon::Information,
                   Buttons::Ok};
}

}  // namespace lorvane
