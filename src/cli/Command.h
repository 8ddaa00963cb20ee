#pragma once
// A command of lorvane-cli as its file declares it: the name, what --help
// says of it, its options, and the run.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace lorvane::cli {

// How the program ends. A bug of the program has a code of its own, so that
// no script takes it for a refusal of its input: sysexits' EX_SOFTWARE.
enum class Exit : int { Done = 0, Usage = 1, Refused = 2, IoFailure = 3, Bug = 70 };

// What a command does once every word is parsed, given its one FILE.
using Run = std::function<Exit(const std::string& file)>;
// The same for a command that takes one FILE or more, given in order.
using RunFiles = std::function<Exit(const std::vector<std::string>& files)>;

struct Command {
    std::string_view name;
    std::string_view summary;  // its line in lorvane-cli --help
    std::string_view usage;    // what lorvane-cli NAME --help prints
    // Declares the command's own options on `parser` and returns the run,
    // which reads the values the options were parsed into. Every command
    // takes --codepage and its FILE besides; the caller declares those.
    Run (*declare)(CLI::App& parser);
    // Set instead of `declare` by a command that takes several FILEs.
    RunFiles (*declareForFiles)(CLI::App& parser) = nullptr;
};

// The declare function of a command whose options are a struct: its
// declare(parser) binds them to its fields, and run(file, options) runs.
template <class Options, Exit (*run)(const std::string&, const Options&)>
Run withOptions(CLI::App& parser) {
    auto options = std::make_shared<Options>();
    options->declare(parser);
    return [options](const std::string& file) { return run(file, *options); };
}

// The same for a command that takes several FILEs.
template <class Options, Exit (*run)(const std::vector<std::string>&, const Options&)>
RunFiles withOptionsForFiles(CLI::App& parser) {
    auto options = std::make_shared<Options>();
    options->declare(parser);
    return [options](const std::vector<std::string>& files) { return run(files, *options); };
}

}  // namespace lorvane::cli
