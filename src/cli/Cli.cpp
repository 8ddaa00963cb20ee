/*
 * Parses command words, writes output and turns failures into exit codes. Code run as the body of
 * runReported may throw: a failed write from put or flushResults, like other standard exceptions,
 * ends there as an exit code, mostly with a message. Output passes through the buffer of C stdio,
 * so a failed write may show only at a flush, and runReported flushes once more before it returns
 * the body's code.
 */
#include "cli/Cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <stdlib.h>
#include <windows.h>
#endif

#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/Scan.h"
#include "namelists/SortOrder.h"

namespace lorvane::cli {

Args::Args(const std::vector<std::string>& words, const std::vector<std::string>& valueOptions,
           const std::vector<std::string>& flags) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Only words that begin with "--" and go on after it are options; "-x" and a bare "--" are
        // positional. There is no "=" form: "--mask=M" is looked up as the name "mask=M".
        if (w.size() > 2 && w.compare(0, 2, "--") == 0) {
            std::string name = w.substr(2);
            if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end()) {
                if (i + 1 >= words.size()) {
                    m_error = "option " + w + " needs a value";
                    return;
                }
                // The next word is taken as the value even if it begins with "--", and the loop
                // then skips it. A repeated option keeps its last value.
                m_values[name] = words[++i];
            } else if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
                m_flags.push_back(name);
            } else {
                m_error = "unknown option " + w;
                return;
            }
        } else {
            m_positional.push_back(w);
        }
    }
}

bool Args::flag(const std::string& name) const {
    return std::find(m_flags.begin(), m_flags.end(), name) != m_flags.end();
}

std::optional<std::string> Args::value(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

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
    // A successful call need not reset errno, so an old number could be taken for the cause of the
    // next failure.
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
}

// The error number of a write to stdout that just failed. Windows' C
// library gives EINVAL for a pipe whose reader has gone, and for a write the
// system took only in part without naming an error, which is what a full
// disk does; the system's own error, kept in _doserrno, tells them apart.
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
        case ERROR_SUCCESS:
            if (errno == EINVAL)
                return ENOSPC;
            break;
        default:
            break;
    }
#endif
    return errno;
}

void put(std::string_view bytes, const std::string& unprinted) {
    clearWriteError();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        throw OutputError(writeError(), unprinted);
}

void flushResults(const std::string& unprinted) {
    clearWriteError();
    // ferror also reports a write that failed earlier, even when the flush itself succeeds. The
    // error number may then still be 0, which runReported words as "I/O error".
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw OutputError(writeError(), unprinted);
}

}  // namespace

void printMessage(std::ostream& out, const std::string& text) {
    out << shownMessage(text);
}

void writeResults(std::string_view bytes, const std::string& report) {
    // An empty report stays empty; shownMessage would turn it into a lone newline, which a failure
    // would print on stderr.
    put(bytes, report.empty() ? report : shownMessage(report));
}

void printResult(const std::string& text) {
    std::string shown = shownMessage(text);
    put(shown, shown);
    // Flushed at once, so that a failure still carries this message and runReported can show it on
    // stderr.
    flushResults(shown);
}

int runReported(const std::function<int()>& body) {
    try {
        int code = body();
        // This flush stays inside the try: output that is still buffered can fail here, and then
        // the body's code is not returned.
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
        return kIoFailure;
    } catch (const IoError& e) {
        printMessage(std::cerr, errorBoxText(e.what()));
        return kIoFailure;
    } catch (const std::bad_alloc&) {
        printMessage(std::cerr, "Out of memory.");
        return kIoFailure;
    } catch (const std::exception& e) {
        // OutputError and bad_alloc derive from std::exception too, so this handler must stay
        // last, or they would end as kRefused.
        printMessage(std::cerr, errorBoxText(e.what()));
        return kRefused;
    }
}

bool singleFile(const Args& args, std::string& file) {
    if (args.positional().size() != 1) {
        std::cerr << "expected exactly one FILE\n";
        return false;
    }
    file = args.positional().front();
    return true;
}

bool loadLists(const std::string& file, NameLists& lists, std::optional<ContentStamp>* content) {
    // The content stamp is asked for only when the caller gave a place to put it.
    ScanOutcome outcome = scanFile(file, lists, 0, content != nullptr);
    if (content)
        *content = outcome.content;
    if (!outcome.markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return false;
    }
    for (ListKind kind : kAllLists)
        lists[kind].tag = 2;
    sortAll(lists);
    return true;
}

}  // namespace lorvane::cli
