/*
 * Converts a wire list report to netlist text in one forward pass. WireListPass pulls fields from
 * the tokenizer and hands each converted piece to the sink at once, so output written before a
 * failure has already gone out. GetToken stays on its line and GetRestOfLine moves on to the next,
 * so a line read by fields must be closed by one GetRestOfLine. A failed check throws, and both
 * entry points raise the error again with the input line and the section note.
 */
#include "tools/WireListConversion.h"

#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Text.h"
#include "tools/TxtParser.h"

namespace lorvane {

namespace {

const char* const kAssertion = "Assertion failure";

// Reads the sections in order; m_note names the one being read, for the
// report.
class WireListPass {
  public:
    WireListPass(TTxtFileParser& in, const NetlistSink& out) : m_in(in), m_out(out) {}

    void run() {
        m_note = "Wrong file header";
        check(m_in.GetRestOfLine() == "Wire List", kAssertion, 1061);

        m_note = "No Component section";
        // Text before the list is skipped whatever it holds; only the end of the input stops the
        // search.
        while (m_in.GetRestOfLine() != "<<< Component List >>>") {
            if (m_in.LastResult == rrEof)
                throw FormatError(kWireListUnexpectedEnd);
        }

        m_note = "Error in Component section";
        for (;;) {
            // A blank line yields three empty fields, which ends the list; a line with only some
            // of them fails the check below.
            std::string value = m_in.GetToken();
            std::string reference = m_in.GetToken();
            std::string pattern = m_in.GetToken();
            if (value.empty() && reference.empty() && pattern.empty())
                break;
            m_in.GetRestOfLine();
            check(!value.empty() && !reference.empty() && !pattern.empty(), kAssertion, 1074);
            std::string upperPattern = asciiUpper(pattern);
            // The reference and pattern go out in capitals, the value as it was read.
            writePcadComponent(m_out, asciiUpper(reference), upperPattern, value);
        }
        m_in.GetRestOfLine();  // the line that ended the component list

        // The note stays empty here because the text of the next checks names the section itself.
        m_note.clear();
        check(m_in.GetRestOfLine() == "<<< Wire List >>>", "No WireList section", 1087);
        check(m_in.GetRestOfLine().empty(), "No WireList section", 1087);

        m_note = "Error in WireList section";
        // One line that must hold text, whatever it says, then one that must be blank.
        check(!m_in.GetRestOfLine().empty(), kAssertion, 1089);
        check(m_in.GetRestOfLine().empty(), kAssertion, 1089);

        while (m_in.LastResult != rrEof) {
            std::string number = m_in.GetToken();
            std::string name = m_in.GetRestOfLine();
            if (number.empty() && name.empty() && m_in.LastResult == rrEof)
                break;
            // "[00001] gnd" passes and writes "(" and "GND". The emptiness tests come first
            // because front() and back() need at least one character.
            check(!number.empty() && !name.empty() && number.front() == '[' && number.back() == ']',
                  kAssertion, 1098);
            m_out("(");
            m_out(asciiUpper(name));
            readNodes();
        }
    }

    const std::string& note() const { return m_note; }

  private:
    void readNodes() {
        for (;;) {
            std::string reference = m_in.GetToken();
            std::string pin = m_in.GetToken();
            std::string third = m_in.GetToken();
            std::string fourth = m_in.GetToken();
            std::string rest = m_in.GetRestOfLine();
            // A blank line or the end of the input leaves all five parts empty and closes the net.
            // Otherwise all five must be present, though only two are written: "u1 3 a b c" gives
            // "U1,3".
            if (reference.empty() && pin.empty() && third.empty() && fourth.empty() &&
                rest.empty()) {
                m_out(")");
                return;
            }
            check(!reference.empty() && !pin.empty() && !third.empty() && !fourth.empty() &&
                      !rest.empty(),
                  kAssertion, 1110);
            m_out(asciiUpper(reference) + "," + asciiUpper(pin));
        }
    }

    static void check(bool ok, const char* text, int number) {
        if (!ok)
            throw FormatError(std::string(text) + " (Unit1, line " + std::to_string(number) + ")");
    }

    TTxtFileParser& m_in;
    const NetlistSink& m_out;
    std::string m_note;
};

std::string report(const char* what, long long line, const std::string& note) {
    return std::string(what) + "\rError in line " + std::to_string(line) + "\r" + note;
}

// Called inside a catch block: raises the caught error again with the line
// and the section appended, keeping its kind (I/O or refused input). A read
// failure of the input file (`inputPath`, when there is one) names it.
[[noreturn]] void rethrowReported(const TTxtFileParser& in, const WireListPass& pass,
                                  const std::string* inputPath = nullptr) {
    try {
        throw;
    } catch (const NetlistOutput::WriteError& e) {
        // Handled apart from other I/O errors so that a failed write is not reported under the
        // input file's name.
        throw IoError(report(e.what(), in.Line, pass.note()));
    } catch (const IoError& e) {
        std::string what = inputPath ? readFailureText(*inputPath, e) : std::string(e.what());
        throw IoError(report(what.c_str(), in.Line, pass.note()));
    } catch (const Error& e) {
        // Any other Error becomes a FormatError; an exception outside that family, such as
        // std::bad_alloc, matches no handler and leaves without a report.
        throw FormatError(report(e.what(), in.Line, pass.note()));
    }
}

}  // namespace

void convertWireList(TTxtFileParser& in, const NetlistSink& out) {
    WireListPass pass(in, out);
    try {
        pass.run();
    } catch (...) {
        rethrowReported(in, pass);
    }
}

void convertWireListFile(const std::string& input, const std::string& output) {
    TTxtFileParser in(input);
    NetlistOutput out(output, *in.Stream->file());
    // The pass keeps only a reference to the sink, so it needs a named object that outlives the
    // pass.
    NetlistSink sink = out.sink();
    WireListPass pass(in, sink);
    try {
        pass.run();
        out.finish();
    } catch (...) {
        out.closeKeepingContent();
        rethrowReported(in, pass, &input);
    }
}

}  // namespace lorvane
