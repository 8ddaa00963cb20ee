// Writes a large, realistic P-CAD ASCII board for the benchmarks:
//   lorvane_bench_generate OUTPUT [COMPONENTS [NETS]]
// CR LF line ends; auto-generated net names (NET00001 ...) mixed with plain
// ones; every net referenced by pads, lines and vias as a real board is;
// every part placed somewhere on the board.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/LineReader.h"

using lorvane::TextFileWriter;

namespace {

// Pads with zeros on the left up to width and never cuts: num(7, 5) gives 00007, num(123456, 5)
// stays 123456. The size test also keeps the unsigned subtraction below it from wrapping.
std::string num(long v, int width = 0) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, width - s.size(), '0');
    return s;
}

// refdes() takes its index modulo 7, so the length of this table and that 7 must change together.
const char* const kPrefixes[] = {"U", "R", "C", "D", "Q", "J", "L"};

// Index 0 gives U1, 6 gives L1 and 7 gives U2, so different indexes give different names. The
// netlist and the placements both call this with the part's index, which is what ties them
// together.
std::string refdes(long i) {
    return std::string(kPrefixes[i % 7]) + num(i / 7 + 1);
}

// The index stays in the name, so no two nets share one. Of ten nets in a row one is GND_, one
// SIG_ and eight NET; from index 100000 on, the NET names grow to six digits.
std::string netName(long i) {
    switch (i % 10) {
        case 0:
            return "GND_" + num(i);
        case 1:
            return "SIG_" + num(i) + "_A";
        default:
            return "NET" + num(i, 5);
    }
}

// A part's place, side and rotation. Parts lie scattered over the board,
// not in file order, so renumbering them by position moves nearly all; one
// in five is on the bottom side, and one in four has its place in mm, as
// boards from some exporters do.
std::string place(long c) {
    // A fixed multiplicative hash instead of a random generator: the same counts give the same
    // board on each run, so timings can be compared. Part 1 hashes to 2654435761, which gives x
    // 15761 and y 12721.
    std::uint64_t h = static_cast<std::uint64_t>(c) * 2654435761u % 4294967291u;
    long x = static_cast<long>(h % 20000), y = static_cast<long>(h / 20000 % 15000);
    auto mm = [](long mil) {  // mil * 0.0254, exactly
        // Whole-number arithmetic avoids floating-point rounding. 19992 mil becomes 5077968
        // ten-thousandths, written 507.7968mm; the width of 4 keeps leading zeros, as in 0.0508mm
        // for 2 mil.
        long tenThousandths = mil * 254;
        return num(tenThousandths / 10000) + "." + num(tenThousandths % 10000, 4) + "mm";
    };
    std::string pt = c % 4 == 3 ? "(pt " + mm(x) + " " + mm(y) + ")"
                                : "(pt " + num(x) + "mil " + num(y) + "mil)";
    // The cycles of 4 and 5 have no common factor, so mm places fall on both sides of the board;
    // part 19 is the first that is both in mm and flipped.
    return pt + " (rotation 0.0)" + (c % 5 == 4 ? " (isFlipped True)" : "");
}

// A count given on the command line: a whole number above 0, or -1.
long count(const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // An empty text fails the first test, since strtol would leave end on its terminator too.
    // Trailing characters, as in 10k, fail the second.
    return *text && !*end && v > 0 ? v : -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Help counts only as the sole argument; followed by others it falls under the mistyped
    // options below and ends with exit code 1.
    const bool help =
        argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
    long comps = argc > 2 ? count(argv[2]) : 300000;
    // A count that is left out takes its default, while a bad one becomes -1 and is caught by the
    // next test. That test checks argc before it reads argv[1].
    long nets = argc > 3 ? count(argv[3]) : 250000;
    // An OUTPUT that starts with "-" is an option mistyped, not a board to write.
    if (help || argc < 2 || argc > 4 || argv[1][0] == '-' || comps < 0 || nets < 0) {
        std::fprintf(help ? stdout : stderr, "usage: %s OUTPUT [COMPONENTS [NETS]]\n", argv[0]);
        return help ? 0 : 1;
    }
    // The sizes of the library. References further down take their index modulo these, so they
    // name a style or pattern that the library defines, however large the board.
    const long patterns = 400, pads = 60, vias = 6, texts = 12;
    try {
        TextFileWriter w(argv[1]);
        w.writeLine("ACCEL_ASCII \"bench.pcb\"");
        w.writeLine("");
        w.writeLine("(asciiHeader");
        w.writeLine("  (asciiVersion 3 0)");
        w.writeLine("  (timeStamp 2026 12 22 10 0 0)");
        w.writeLine("  (program \"Bench Writer\" \"1.0\")");
        // A single byte above 127, which is not valid UTF-8 by itself, so a reader can't assume
        // that encoding. The space after it also ends the hex escape.
        w.writeLine("  (copyright \"\xA9 nobody\")");
        w.writeLine("  (fileAuthor \"bench\")");
        w.writeLine("  (headerString \"\")");
        w.writeLine("  (fileUnits Mil)");
        w.writeLine(")");
        w.writeLine("");
        w.writeLine("(library \"Library_1\"");
        for (long p = 0; p < pads; ++p) {
            w.writeLine("  (padStyleDef \"P" + num(p) + "\"");
            w.writeLine("    (holeDiam 30mil)");
            w.writeLine("    (startRange 1)");
            w.writeLine("    (endRange 2)");
            for (int l = 1; l <= 4; ++l)
                w.writeLine("    (padShape (layerNumRef " + num(l) +
                            ") (padShapeType Oval) (shapeWidth 60mil) (shapeHeight 60mil) )");
            w.writeLine("  )");
        }
        for (long v = 0; v < vias; ++v) {
            w.writeLine("  (viaStyleDef \"V" + num(v) + "\"");
            w.writeLine("    (holeDiam 13mil)");
            w.writeLine(
                "    (viaShape (layerType Signal) (viaShapeType Ellipse) (shapeWidth 26mil) "
                "(shapeHeight 26mil) )");
            w.writeLine("  )");
        }
        for (long t = 0; t < texts; ++t) {
            w.writeLine("  (textStyleDef \"T" + num(t) + "\"");
            w.writeLine(
                "    (font (fontType Stroke) (fontFamily Modern) (fontFace \"Quality\") "
                "(fontHeight 80mil) (strokeWidth 8mil) )");
            w.writeLine("  )");
        }
        for (long p = 0; p < patterns; ++p) {
            w.writeLine("  (patternDefExtended \"PAT" + num(p) + "\"");
            w.writeLine("    (originalName \"PAT" + num(p) + "\")");
            w.writeLine("    (patternGraphicsNameDef (patternGraphicsName \"Primary\")");
            w.writeLine("      (multiLayer");
            // Eight pads in a row, 100 mil apart. The pad styles shift with the pattern and wrap:
            // pattern 59 uses P0 to P7.
            for (int pin = 1; pin <= 8; ++pin)
                w.writeLine("        (pad (padNum " + num(pin) + ") (padStyleRef \"P" +
                            num((p + pin) % pads) + "\") (pt " + num(pin * 100) +
                            "mil 0mil) (rotation 0.0) (defaultPinDes \"" + num(pin) + "\"))");
            w.writeLine("      )");
            w.writeLine("      (layerContents (layerNumRef 6)");
            w.writeLine(
                "        (attr \"RefDes\" \"\" (pt 0mil 0mil) (isVisible True) "
                "(textStyleRef \"T" +
                num(p % texts) + "\"))");
            w.writeLine("      )");
            w.writeLine("    )");
            w.writeLine("  )");
        }
        for (long p = 0; p < patterns; ++p) {
            w.writeLine("  (compDef \"CD" + num(p) + "\"");
            w.writeLine("    (originalName \"CD" + num(p) + "\")");
            w.writeLine(
                "    (compHeader (sourceLibrary \"\") (numPins 8) (numParts 1) "
                "(alpha True) (refDesPrefix \"U\"))");
            // The pin count here must agree with numPins, numPads and the eight pads of the
            // pattern with the same number.
            for (int pin = 1; pin <= 8; ++pin)
                w.writeLine("    (compPin \"" + num(pin) + "\" (partNum 1) (symPinNum " + num(pin) +
                            ") (gateEq 0) (pinEq 0) )");
            w.writeLine("    (attachedPattern (patternNum 1) (patternName \"PAT" + num(p) + "\")");
            w.writeLine("      (numPads 8))");
            w.writeLine("  )");
        }
        w.writeLine(")");
        w.writeLine("");
        w.writeLine("(netlist \"Netlist_1\"");
        w.writeLine("  (globalAttrs)");
        for (long c = 0; c < comps; ++c) {
            // Parts share the definitions in turn: part 400 is CD0 with PAT0 again. The placement
            // below derives its pattern in the same way, so both sections agree.
            std::string cd = "CD" + num(c % patterns);
            w.writeLine("  (compInst \"" + refdes(c) + "\"");
            w.writeLine("    (compRef \"" + cd + "\")");
            w.writeLine("    (originalName \"" + cd + "\")");
            w.writeLine("    (compValue \"10k\")");
            w.writeLine("    (patternName \"PAT" + num(c % patterns) + "\")");
            w.writeLine("  )");
        }
        for (long n = 0; n < nets; ++n) {
            w.writeLine("  (net \"" + netName(n) + "\"");
            // Nets take the parts three at a time: net 0 joins U1 pin 1, R1 pin 2 and C1 pin 3.
            // The modulo goes back to the first part when the nets need more than there are.
            for (int k = 0; k < 3; ++k)
                w.writeLine("    (node \"" + refdes((n * 3 + k) % comps) + "\" \"" + num(k + 1) +
                            "\")");
            w.writeLine("  )");
        }
        w.writeLine(")");
        w.writeLine("");
        w.writeLine("(pcbDesign \"PcbDesign_1\"");
        w.writeLine("  (multiLayer");
        for (long c = 0; c < comps; ++c) {
            w.writeLine("    (pattern (patternRef \"PAT" + num(c % patterns) + "\") (refDesRef \"" +
                        refdes(c) + "\") " + place(c) +
                        " (patternGraphicsRef (patternGraphicsNameRef \"Primary\") ) )");
        }
        for (long n = 0; n < nets; ++n) {
            // Vias fill a grid with 5000 to a row, so each net has its own point: net 12345 lies
            // at 2345mil 2mil.
            w.writeLine("    (via (viaStyleRef \"V" + num(n % vias) + "\") (pt " + num(n % 5000) +
                        "mil " + num(n / 5000) + "mil) (netNameRef \"" + netName(n) + "\") )");
        }
        w.writeLine("  )");
        w.writeLine("  (layerContents (layerNumRef 1)");
        for (long n = 0; n < nets; ++n) {
            // The line starts at the net's via and runs 50 mil to the right.
            w.writeLine("    (line (pt " + num(n % 5000) + "mil " + num(n / 5000) + "mil) (pt " +
                        num(n % 5000 + 50) + "mil " + num(n / 5000) + "mil) (width 10mil) " +
                        "(netNameRef \"" + netName(n) + "\") )");
            // Here the net's name stands as plain board text, not in a netNameRef, so a name
            // occurs in the file in both roles.
            w.writeLine("    (text (pt 0mil 0mil) \"" + netName(n) + "\" (textStyleRef \"T" +
                        num(n % texts) + "\") )");
        }
        w.writeLine("  )");
        w.writeLine(")");
        // Kept inside the try, so that an error thrown while finishing also ends with exit code 3
        // and not as a success.
        w.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
