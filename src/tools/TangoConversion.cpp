#include "tools/TangoConversion.h"

#include "core/Codepage.h"
#include "core/LineReader.h"

namespace lorvane {

std::string netlistOutputPath(const std::string& input) {
    return input + ".net";
}

std::string netlistCreatedText(std::string_view inputFileName) {
    std::string text = "File \"";
    text += inputFileName;
    text += ".net\"\rwas created.";
    return text;
}

void writePcadComponent(const NetlistSink& out, std::string_view reference,
                        std::string_view pattern, std::string_view value) {
    out("[");
    out(reference);
    out(pattern);
    out(pattern);
    out(value);
    out("");
    out("");
    out("]");
}

void closeKeepingContent(TextFileWriter& out) noexcept {
    try {
        out.finish();
    } catch (...) {
    }
}

void convertTango(LineReader& in, const NetlistSink& out) {
    const Codepage& cp = activeCodepage();
    bool started = false;
    // Distance from the last exact "[" line. It only matters up to 4, so it
    // stops growing there; the start value keeps a header out of 2 to 4.
    int distance = 10;
    std::string pattern;
    std::string value;
    std::string line;
    while (in.next(line)) {
        if (line == "[") {
            started = true;
            distance = 0;
        } else if (distance < 5) {
            ++distance;
        }
        if (distance == 2) {
            line = cp.upper(line);
            pattern = line;
        } else if (distance == 3) {
            value = line;
            line = pattern;
        } else if (distance == 4 && line.empty()) {
            line = value;
        }
        if (started)
            out(line);
    }
}

void convertTangoFile(const std::string& input, const std::string& output) {
    LineReader in(input);
    TextFileWriter out(output);
    try {
        convertTango(in, [&out](std::string_view line) { out.writeLine(line); });
        out.finish();
    } catch (...) {
        closeKeepingContent(out);
        throw;
    }
}

}  // namespace lorvane
