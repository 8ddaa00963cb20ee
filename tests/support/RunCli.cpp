/*
 * Runs a program as a child process and brings back its exit code and output as strings. The
 * CliProcess constructor redirects the three standard streams, builds the arguments and
 * environment and starts the child; finish() waits for its end and only then reads the output
 * files. Since files and not pipes collect the output, a child that prints much cannot block
 * before finish() is called. runProgram joins both steps and repeats a start that wine failed, and
 * runCli, runCliFaults and runWine go through it with their own command words.
 */
#include "support/RunCli.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace lorvane::test {

namespace {

Command command(const char* variable, const char* builtIn) {
    const char* given = std::getenv(variable);
    // A variable set to the empty string counts as unset. The built-in path stays one word even if
    // it holds blanks, while a given text is split: "wine a.exe" becomes {"wine", "a.exe"}.
    if (!given || !*given)
        return {builtIn};
    Command words;
    std::istringstream in(given);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// On a loaded machine wine now and then fails to start a program at all:
// it prints this on stdout, exits with 1, and the program never ran (see
// scripts/wine-run, which retries such starts for the test programs but
// must leave the CLI's own stdout alone). Our CLI never exits with 1
// without a word on stderr, so where stdout is not ours to read, that is
// the sign.
bool wineCouldNotStart(const Command& command, const CliResult& r, bool captured) {
    const bool underWine = command.front() == "wine" || command.back().ends_with(".exe");
    if (!underWine || r.exitCode != 1 || !r.err.empty())
        return false;
    // With stdout at hand, wine's message must be there too, so a program that ran and ended with
    // 1 in silence is not started again.
    return !captured || r.out.starts_with("Application could not be started");
}

}  // namespace

Command cliCommand() {
    return command("LORVANE_CLI", LORVANE_CLI);
}

Command cliFaultsCommand() {
    return command("LORVANE_CLI_FAULTS", LORVANE_CLI_FAULTS);
}

#ifdef LORVANE_GUI
Command guiCommand() {
    return command("LORVANE_GUI", LORVANE_GUI);
}
#endif

bool cliIsWindows() {
    return cliCommand().back().ends_with(".exe");
}

CliProcess::CliProcess(const Command& command, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const Stdout& out)
    : m_dir(std::make_unique<TempDir>()) {
    // With closedPipe, m_outPath still names a file, but nothing creates it; finish() must look at
    // m_captured before reading it.
    m_captured = out.path.empty() && !out.closedPipe;
    m_outPath = out.path.empty() ? m_dir->file("stdout") : out.path;
    m_errPath = m_dir->file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    if (out.closedPipe) {
        if (::pipe(pipeEnds) != 0)
            throw std::runtime_error("cannot make a pipe");
        ::close(pipeEnds[0]);  // the reader has gone before anything is written
        // The action is carried out in the child, on the descriptor number noted here, so the
        // parent has to keep the write end open until the spawn call is over.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, m_outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    // argv points into these strings. The vector must be complete before the first pointer is
    // taken, as growing it could move them, and it must outlive the spawn call.
    Command argStore = command;
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The given entries replace inherited ones of the same name.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        // The name keeps its "=", so a given "PATH=/x" replaces "PATH=..." but leaves
        // "PATHEXT=..." alone.
        std::string name = entry.substr(0, entry.find('=') + 1);
        bool overridden = false;
        for (const auto& given : env)
            overridden |= given.compare(0, name.size(), name) == 0;
        if (!overridden)
            envStore.push_back(entry);
    }
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int rc = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Closed before rc is looked at, so that a failed start does not leave the descriptor open.
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    // posix_spawnp returns the error number itself, so the text is made from rc and not from
    // errno.
    if (rc != 0)
        throw std::runtime_error(std::string("cannot start the CLI: ") + std::strerror(rc));
}

// Call it once per object: a second waitpid would find no child and leave status at 0, which reads
// as exit code 0.
CliResult CliProcess::finish() {
    int status = 0;
    waitpid(m_pid, &status, 0);
    CliResult r;
    // A child ended by signal 11 gives 128 + 11 = 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (m_captured)
        r.out = readFile(m_outPath);
    r.err = readFile(m_errPath);
    return r;
}

CliResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return runProgram(cliCommand(), args, env);
}

CliResult runCliFaults(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return runProgram(cliFaultsCommand(), args, env);
}

CliResult runProgram(const Command& command, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const Stdout& out) {
    const bool captured = out.path.empty() && !out.closedPipe;
    for (int attempt = 1;; ++attempt) {
        // The process object dies at the end of this statement and its folder with it; the output
        // is already copied into r, and the next try begins with fresh files.
        CliResult r = CliProcess(command, args, env, out).finish();
        // The fifth result is returned whatever it is, so the pauses add up to at most 1 + 2 + 3 +
        // 4 = 10 seconds.
        if (attempt == 5 || !wineCouldNotStart(command, r, captured))
            return r;
        std::cerr << "wine could not start " << command.back() << " (try " << attempt
                  << "); again\n";
        std::this_thread::sleep_for(std::chrono::seconds(attempt));
    }
}

CliResult runWine(const std::vector<std::string>& args) {
    return runProgram({"wine"}, args);
}

}  // namespace lorvane::test
