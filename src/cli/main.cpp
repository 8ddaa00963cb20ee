// lorvane-cli: the batch front end over the same core as the GUI.
#include <csignal>

#include "cli/CommandLine.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that closes the pipe ends the program quietly, as it ends any
    // Unix tool, even when the parent started it with the signal ignored.
    std::signal(SIGPIPE, SIG_DFL);
#endif
    using namespace lorvane::cli;
    // In the order --help lists them.
    static const Command* const commands[] = {
        &kScanCommand,    &kTangoCommand,  &kWireListCommand,   &kPinSwapCommand,  &kUniqueCommand,
        &kRepeatsCommand, &kRenameCommand, &kAutorenameCommand, &kRenumberCommand,
    };
    return static_cast<int>(run(commands, argc, argv));
}
