#pragma once
// The words of lorvane-cli's command line taken apart (by CLI11) into a
// command, its options and its FILE; the texts of --help and --version, and
// the usage errors.

#include <span>

#include "cli/Command.h"

namespace lorvane::cli {

// Runs the command the words name; --help lists `commands` in their order.
Exit run(std::span<const Command* const> commands, int argc, char** argv);

}  // namespace lorvane::cli
