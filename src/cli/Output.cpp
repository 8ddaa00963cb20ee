#include "cli/Output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#include <windows.h>
#endif

#include "core/Error.h"
#include "core/FileSystem.h"
#include "core/Text.h"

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

void clearWriteError() {
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
    // The library takes the system's last error even where the system
    // named none; one left from reading the input would stand in for it.
    SetLastError(ERROR_SUCCESS);
#endif
}

// The error number of a write to stdout that just failed. Windows' C
// library gives EINVAL for a pipe whose reader has gone, and for a write the
// system took only in part without naming an error, which is what a full
// disk does. The system's own error, kept in _doserrno, tells them apart
// where it names one; where it does not (wine), what stdout is decides.
int writeError() {
#ifdef _WIN32
    switch (_doserrno) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return EPIPE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            break;
    }
    if (errno == EINVAL) {
        switch (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))))) {
            case FILE_TYPE_DISK:
                return ENOSPC;
            case FILE_TYPE_PIPE:
                return EPIPE;
            default:
                break;
        }
    }
#endif
    return errno;
}

void put(std::string_view bytes, const std::string& unprinted) {
    if (bytes.empty())
        return;  // an empty view may point nowhere, which fwrite may not be given
    clearWriteError();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        throw OutputError(writeError(), unprinted);
}

void flushResults(const std::string& unprinted) {
    clearWriteError();
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw OutputError(writeError(), unprinted);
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

void writeResults(std::string_view bytes, const std::string& report) {
    put(bytes, report.empty() ? report : shownMessage(report));
}

void printResult(const std::string& text) {
    std::string shown = shownMessage(text);
    put(shown, shown);
    flushResults(shown);
}

void throwNamingFile(const std::string& file, const IoError& e) {
    const std::string text = e.what();
    // A path that ends in a separator has no name part: the whole path is
    // looked for then.
    const std::string name = fileNamePart(file);
    if (text.find(name.empty() ? file : name) != std::string::npos)
        throw;
    throw IoError(text + ": \"" + file + "\"");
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
