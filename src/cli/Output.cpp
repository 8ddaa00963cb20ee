#include "cli/Output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

#include "core/Error.h"
#include "core/FileSystem.h"

namespace lorvane::cli {

namespace {

std::string shownMessage(const std::string& text) {
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    return shown + '\n';
}

// Results that did not reach stdout, with the system's error number.
class OutputError : public std::exception {
  public:
    OutputError(int error, std::string unprinted)
        : m_error(error), m_unprinted(std::move(unprinted)) {}
    int error() const { return m_error; }
    // A message that should have been on stdout, if any.
    const std::string& unprinted() const { return m_unprinted; }

  private:
    int m_error;
    std::string m_unprinted;
};

void put(std::string_view bytes, const std::string& unprinted) {
    if (bytes.empty())
        return;  // an empty view may point nowhere, which fwrite may not be given
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        throw OutputError(errno, unprinted);
}

void flushResults(const std::string& unprinted) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw OutputError(errno, unprinted);
}

Exit bug(const std::string& what) {
    printMessage(std::cerr, errorBoxText("Internal error: " + what +
                                         "\rThis is a bug in lorvane-cli, not a fault of the "
                                         "input; please report it"));
    return Exit::Bug;
}

}  // namespace

void printMessage(std::ostream& out, const std::string& text) {
    out << shownMessage(text);
}

void writeResults(std::string_view bytes) {
    put(bytes, {});
}

void printResult(const std::string& text) {
    std::string shown = shownMessage(text);
    put(shown, shown);
    flushResults(shown);
}

Exit runReported(const std::function<Exit()>& body) {
    try {
        Exit code = body();
        flushResults({});
        return code;
    } catch (const OutputError& e) {
        // A reader that went away wanted no more: nothing to say.
        if (e.error() != EPIPE) {
            printMessage(std::cerr,
                         errorBoxText("Cannot write the results: " +
                                      (e.error() ? fs::errorText(e.error()) : "I/O error")));
            std::cerr << e.unprinted();
        }
        return Exit::IoFailure;
    } catch (const IoError& e) {
        printMessage(std::cerr, errorBoxText(e.what()));
        return Exit::IoFailure;
    } catch (const std::bad_alloc&) {
        printMessage(std::cerr, "Out of memory.");
        return Exit::IoFailure;
    } catch (const Error& e) {
        printMessage(std::cerr, errorBoxText(e.what()));
        return Exit::Refused;
    } catch (const std::exception& e) {
        return bug(e.what());
    } catch (...) {
        return bug("an exception of unknown type");
    }
}

}  // namespace lorvane::cli
