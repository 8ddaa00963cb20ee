#pragma once
// The commands of lorvane-cli, each declared in a file of its own.

#include "cli/Command.h"

namespace lorvane::cli {

extern const Command kScanCommand;
extern const Command kTangoCommand;
extern const Command kWireListCommand;
extern const Command kPinSwapCommand;
extern const Command kUniqueCommand;
extern const Command kRepeatsCommand;
extern const Command kRenameCommand;
extern const Command kAutorenameCommand;
extern const Command kRenumberCommand;

}  // namespace lorvane::cli
