#pragma once
// OrCAD Tango netlists to P-CAD Tango netlists, and the pieces of the P-CAD
// Tango form that the Wire List conversion writes as well.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Error.h"
#include "core/LineReader.h"

namespace lorvane {

// Receives each output line without its line end.
using NetlistSink = std::function<void(std::string_view)>;

// Both netlist conversions write next to their input: the chosen path with
// ".net" appended ("board.net" gives "board.net.net").
std::string netlistOutputPath(const std::string& input);
// The success report for an input whose file name (without folder) is given.
std::string netlistCreatedText(std::string_view inputFileName);

// A P-CAD Tango component block: "[", the reference, the pattern twice, the
// value, two empty lines, "]". Capitalising is the caller's business.
void writePcadComponent(const NetlistSink& out, std::string_view reference,
                        std::string_view pattern, std::string_view value);

// The output file of a conversion, whose I/O errors name it.
class NetlistOutput {
  public:
    // A failure of the output, as opposed to one of the input.
    class WriteError : public IoError {
      public:
        using IoError::IoError;
    };

    // Creates the file, or empties the regular file that is there unless
    // it is `input` under another name (a hard link, or an input that links
    // to it), which emptying would lose. Throws WriteError "Can't create
    // file \"<path>\": ..." or NotAFileError.
    NetlistOutput(const std::string& path, const fs::InputFile& input);
    // Throws WriteError "Can't write file \"<path>\": ...".
    void writeLine(std::string_view line);
    void finish();
    NetlistSink sink() {
        return [this](std::string_view line) { writeLine(line); };
    }
    // Closes an output that a failed pass leaves behind, keeping the lines
    // written so far; a further failure while closing is not reported, since
    // the error that stopped the pass is the one the user needs to see.
    void closeKeepingContent() noexcept;

  private:
    [[noreturn]] void fail(const IoError& e) const;

    std::string m_path;
    std::optional<TextFileWriter> m_file;
};

// The text of an input's read failure: "Can't read file \"<path>\": ...".
std::string readFailureText(const std::string& path, const IoError& e);

// Everything before the first line that is exactly "[" is dropped; in each
// component block the footprint is capitalised by the active code page and
// moved in front of the value. Other lines pass through unchanged.
void convertTango(LineReader& in, const NetlistSink& out);
// The same from file to file; the output is created (or replaced) after the
// input was opened. Throws IoError naming the file that failed; an output
// already created stays on disk.
void convertTangoFile(const std::string& input, const std::string& output);

}  // namespace lorvane
