#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <deque>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Output.h"
#include "core/Codepage.h"

namespace lorvane::cli {

namespace {

void printUsage(std::ostream& out, std::span<const Command* const> commands) {
    out << "usage: lorvane-cli COMMAND [options] FILE\n"
           "       lorvane-cli COMMAND --help | --help | --version\n\n"
           "commands:\n";
    for (const Command* c : commands)
        out << "  " << c->name << "\t" << c->summary << "\n";
    out << "\noptions for every command:\n"
           "  --codepage N\tcode page of names: 1250, 1251 or 1252\n"
           "  --\tends the options: every word after it is a FILE\n"
           "A value follows its option as the next word or after \"=\".\n"
           "\nexit codes: 0 done, 1 bad usage, 2 input refused or check failed,\n"
           "3 input/output error, 70 a bug in the program (please report it)\n";
}

// A command as the parser took its words.
struct Parsed {
    const Command* command = nullptr;
    CLI::App* parser = nullptr;
    Run run;
    RunFiles runFiles;  // instead of run, for a command of several FILEs
    // Counted as the words are taken, so that it is known even when a
    // later word fails.
    CLI::Option* help = nullptr;
    std::string codepage;
    CLI::Option* codepageGiven = nullptr;
    std::vector<std::string> files;
};

// The words a parser could not place, which are options it does not know.
// CLI11 counts the "--" that ends the options among them; it is none.
std::vector<std::string> unplaced(const CLI::App& parser) {
    std::vector<std::string> words;
    for (std::string& word : parser.remaining()) {
        if (word != "--")
            words.push_back(std::move(word));
    }
    return words;
}

// The text of a failure CLI11 reports while it takes a command's words: an
// option without its value, or a flag given one.
std::string parseFailure(const CLI::ParseError& e, const CLI::App& parser) {
    const std::string what = e.what();
    for (const CLI::Option* option : parser.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            if (what.starts_with("--" + name + ":"))
                return "option --" + name + " needs a value";
            if (what.starts_with(name + " was given"))
                return "option --" + name + " takes no value";
        }
    }
    return what;
}

// The whole word as a decimal number, or nothing: no sign, blank or other
// character may stand before or after its digits.
std::optional<int> wholeNumber(const std::string& word) {
    if (word.empty() || word.front() == '-')
        return std::nullopt;
    int number = 0;
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, number);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

Exit usageError(const std::string& text, std::string_view usage) {
    std::cerr << text << "\n" << usage;
    return Exit::Usage;
}

Exit parseAndRun(std::span<const Command* const> commands, int argc, char** argv) {
    CLI::App top("lorvane-cli");
    // The texts of --help are our own, and unknown words are ours to report.
    top.set_help_flag();
    top.allow_extras();
    // A word such as /tmp/b.pcb is a FILE on every system; CLI11 would take
    // it for an option on Windows.
    top.allow_windows_style_options(false);
    // After its command, a word that names a command is a FILE.
    top.require_subcommand(0, 1);
    // The last of an option given twice counts; a flag takes no value.
    top.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    top.option_defaults()->disable_flag_override();
    bool help = false;
    bool version = false;
    top.add_flag("-h,--help", help);
    top.add_flag("--version", version);

    std::deque<Parsed> parsed;  // stays in place: the parsers write into it
    for (const Command* command : commands) {
        Parsed& p = parsed.emplace_back();
        p.command = command;
        p.parser = top.add_subcommand(std::string(command->name));
        p.parser->set_help_flag();
        p.parser->allow_extras();
        p.help = p.parser->add_flag("-h,--help");
        p.codepageGiven = p.parser->add_option("--codepage", p.codepage);
        p.parser->add_option("FILE", p.files);
        if (command->declareForFiles)
            p.runFiles = command->declareForFiles(*p.parser);
        else
            p.run = command->declare(*p.parser);
    }
    auto chosen = [&]() -> Parsed* {
        for (Parsed& p : parsed) {
            if (p.parser->parsed())
                return &p;
        }
        return nullptr;
    };

    try {
        top.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        Parsed* p = chosen();
        if (!p) {
            std::cerr << parseFailure(e, top) << "\n";
            printUsage(std::cerr, commands);
            return Exit::Usage;
        }
        // --help before the failure still asks for help.
        if (p->help->count()) {
            writeResults(p->command->usage);
            return Exit::Done;
        }
        return usageError(parseFailure(e, *p->parser), p->command->usage);
    }

    if (help) {
        std::ostringstream usage;
        printUsage(usage, commands);
        writeResults(usage.str());
        return Exit::Done;
    }
    if (version) {
        writeResults(std::string("lorvane-cli ") + LORVANE_VERSION + "\n");
        return Exit::Done;
    }
    if (std::vector<std::string> words = unplaced(top); !words.empty()) {
        const std::string& word = words.front();
        std::cerr << (word.starts_with('-') ? "unknown option " : "unknown command ") << word
                  << "\n";
        printUsage(std::cerr, commands);
        return Exit::Usage;
    }
    Parsed* p = chosen();
    if (!p) {
        printUsage(std::cerr, commands);
        return Exit::Usage;
    }
    if (p->help->count()) {
        writeResults(p->command->usage);
        return Exit::Done;
    }
    if (std::vector<std::string> words = unplaced(*p->parser); !words.empty())
        return usageError("unknown option " + words.front(), p->command->usage);
    if (p->codepageGiven->count()) {
        std::optional<int> id = wholeNumber(p->codepage);
        if (!id || !Codepage::isSupported(*id)) {
            std::cerr << "unsupported code page " << p->codepage << " (1250, 1251 or 1252)\n";
            return Exit::Usage;
        }
        setActiveCodepage(*id);
    }
    if (p->runFiles) {
        if (p->files.empty()) {
            std::cerr << "expected one FILE or more\n";
            return Exit::Usage;
        }
        return p->runFiles(p->files);
    }
    if (p->files.size() != 1) {
        std::cerr << "expected exactly one FILE\n";
        return Exit::Usage;
    }
    return p->run(p->files.front());
}

}  // namespace

Exit run(std::span<const Command* const> commands, int argc, char** argv) {
    return runReported([&] { return parseAndRun(commands, argc, argv); });
}

}  // namespace lorvane::cli
