#pragma once
// A board whose net CLK is also referenced as "clk", and the same board as a
// save must write it once CLK is renamed to CLOCK: the file the save tests
// load and the one they expect.

namespace lorvane::test {

inline constexpr const char* kClockBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"CLK\"\r\n"
    "(net \"GND\"\r\n"
    "(pad (padStyleRef \"P1\") (netNameRef \"clk\"))\r\n";
inline constexpr const char* kClockRenamed =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"CLOCK\"\r\n"
    "(net \"GND\"\r\n"
    "(pad (padStyleRef \"P1\") (netNameRef \"CLOCK\"))\r\n";

}  // namespace lorvane::test
