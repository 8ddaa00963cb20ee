#pragma once
// What the commands of lorvane-cli share: arguments, exit codes, output.

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContentStamp.h"
#include "namelists/NameList.h"

namespace lorvane::cli {

enum Exit : int { kDone = 0, kUsage = 1, kRefused = 2, kIoFailure = 3 };

// The words after the command: options (--name or --name VALUE) and the rest.
class Args {
  public:
    // valueOptions: the options that take a value; every other --word is a flag.
    Args(const std::vector<std::string>& words, const std::vector<std::string>& valueOptions,
         const std::vector<std::string>& flags);

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    bool flag(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    const std::vector<std::string>& positional() const { return m_positional; }

  private:
    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_flags;
    std::vector<std::string> m_positional;
    std::string m_error;
};

struct Command {
    const char* name;
    const char* summary;
    const char* usage;  // the full --help text
    std::vector<std::string> valueOptions;
    std::vector<std::string> flags;
    std::function<int(const Args&)> run;
};

// A message text with each bare CR printed as a line break, then a newline.
void printMessage(std::ostream& out, const std::string& text);
// Results go to stdout through these two. A write that fails ends the
// command as runReported() says; a closed pipe ends it the way it ends any
// Unix tool (main() sees to that).
// `report`: the message printResult() is to print after them, which goes to
// stderr instead should these fail.
void writeResults(std::string_view bytes, const std::string& report = {});
// A message, as printMessage() prints it, on stdout at once: should that
// fail, the message goes to stderr after the failure.
void printResult(const std::string& text);
// Runs a command body; an I/O error exits 3, any other refusal 2, each with
// its text on stderr. Results that could not all be written to stdout exit 3
// too, with "Cannot write the results: <reason>".
int runReported(const std::function<int()>& body);
// The one FILE argument of a command, or a usage error.
bool singleFile(const Args& args, std::string& file);

// Scans the file into the lists and orders each by old name ascending, as
// the window shows a file right after start; `content` receives the stamp of
// what was read. False, with the refusal printed, when the file is not a
// P-CAD ASCII file. Throws IoError.
bool loadLists(const std::string& file, NameLists& lists,
               std::optional<ContentStamp>* content = nullptr);

// The commands, in the order --help lists them.
const std::vector<Command>& commands();

int runScan(const Args& args);
int runTango(const Args& args);
int runWireList(const Args& args);
int runPinSwap(const Args& args);
int runUnique(const Args& args);
int runRepeats(const Args& args);
int runRename(const Args& args);
int runAutorename(const Args& args);

}  // namespace lorvane::cli
