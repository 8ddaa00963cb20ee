#include "support/RunCli.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "support/TestSupport.h"

extern char** environ;

namespace lorvane::test {

namespace {

std::vector<std::string> command(const char* variable, const char* builtIn) {
    const char* given = std::getenv(variable);
    if (!given || !*given)
        return {builtIn};
    std::vector<std::string> words;
    std::istringstream in(given);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

CliResult runCommand(const std::vector<std::string>& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env) {
    TempDir dir;
    std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    std::vector<std::string> argStore = program;
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The given entries replace inherited ones of the same name.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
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

    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error(std::string("cannot start the CLI: ") + std::strerror(rc));
    int status = 0;
    waitpid(pid, &status, 0);
    CliResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

}  // namespace

CliResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return runCommand(command("LORVANE_CLI", LORVANE_CLI), args, env);
}

CliResult runCliFaults(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return runCommand(command("LORVANE_CLI_FAULTS", LORVANE_CLI_FAULTS), args, env);
}

CliResult runWine(const std::vector<std::string>& args) {
    return runCommand({"wine"}, args, {});
}

bool cliIsWindows() {
    const std::string program = command("LORVANE_CLI", LORVANE_CLI).back();
    return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

}  // namespace lorvane::test
