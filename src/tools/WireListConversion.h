#pragma once
// OrCAD "Wire List" reports to P-CAD Tango netlists. The input is checked
// section by section; the first line that does not fit stops the pass with
// a report of three lines: what failed, "Error in line N" and the section.

#include <string>

#include "tools/TangoConversion.h"

namespace lorvane {

class TTxtFileParser;

// The first line of the report when the input ends before the component
// list begins.
inline constexpr const char* kWireListUnexpectedEnd = "Unexpected end of file";

// Converts what the tokenizer reads. A failed check throws FormatError, a
// read or write failure IoError, each with the full report as its text.
void convertWireList(TTxtFileParser& in, const NetlistSink& out);
// The same from file to file: the input is opened first ("Cannot open file
// ..."), then the output is created (or replaced). On failure the output stays
// on disk, closed, with the lines written before it.
void convertWireListFile(const std::string& input, const std::string& output);

}  // namespace lorvane
