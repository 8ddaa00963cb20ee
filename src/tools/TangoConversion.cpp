/*
 * Turns one Tango netlist form into another as a stream, holding back no more than a pattern and a
 * value while it counts lines from the last "[". Lines go to a sink, which for files is a
 * NetlistOutput. Its failures have their own exception type, so that convertTangoFile can tell a
 * failed write from a failed read, although both start as IoError.
 */
#include "tools/TangoConversion.h"

#include "core/Codepage.h"

namespace lorvane {

std::string netlistOutputPath(const std::string& input) {
    return input + ".net";
}

// Adds ".net" itself, so it takes the input's name, not the output's: "board.net" is reported as
// "board.net.net".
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

NetlistOutput::NetlistOutput(const std::string& path, const fs::InputFile& input) : m_path(path) {
    // Must come before the file is opened for writing, because opening empties it.
    if (input.isAt(path)) {
        throw WriteError("Can't create file \"" + path + "\": it is the input file \"" +
                         input.path() + "\" under another name");
    }
    try {
        m_file.emplace(path);
    } catch (const fs::NotAFileError&) {
        throw;  // its text names the file already
    } catch (const IoError& e) {
        throw WriteError("Can't create file \"" + path + "\": " + e.what());
    }
}

void NetlistOutput::fail(const IoError& e) const {
    throw WriteError("Can't write file \"" + m_path + "\": " + e.what());
}

void NetlistOutput::writeLine(std::string_view line) {
    try {
        m_file->writeLine(line);
    } catch (const IoError& e) {
        fail(e);
    }
}

void NetlistOutput::finish() {
    try {
        m_file->finish();
    } catch (const IoError& e) {
        fail(e);
    }
}

// Calls the writer's finish() directly and swallows whatever it throws, since an exception leaving
// a noexcept function would end the program.
void NetlistOutput::closeKeepingContent() noexcept {
    try {
        m_file->finish();
    } catch (...) {
    }
}

std::string readFailureText(const std::string& path, const IoError& e) {
    return "Can't read file \"" + path + "\": " + e.what();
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
        // The lines "[", "R1", "axial", "10k" and an empty one come out as "[", "R1", "AXIAL",
        // "AXIAL", "10k": the value moves down one place into the empty line, so the block keeps
        // its line count.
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
    std::optional<fs::InputFile> file;
    try {
        file.emplace(input);
    } catch (const fs::NotAFileError&) {
        throw;
    } catch (const IoError& e) {
        throw IoError("Can't open file \"" + input + "\": " + e.what());
    }
    LineReader in(*file, 0, -1, nullptr);
    NetlistOutput out(output, *file);
    try {
        convertTango(in, out.sink());
        // Inside the try, so that an error which shows only on finishing is reported as a write
        // failure too.
        out.finish();
    } catch (const NetlistOutput::WriteError&) {
        out.closeKeepingContent();
        throw;
    } catch (const IoError& e) {
        out.closeKeepingContent();
        throw IoError(readFailureText(input, e));
    }
}

}  // namespace lorvane
