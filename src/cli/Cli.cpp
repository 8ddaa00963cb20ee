#include "cli/Cli.h"

#include <algorithm>
#include <iostream>

#include "core/Error.h"
#include "namelists/Scan.h"
#include "namelists/SortOrder.h"

namespace lorvane::cli {

Args::Args(const std::vector<std::string>& words, const std::vector<std::string>& valueOptions,
           const std::vector<std::string>& flags) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.size() > 2 && w.compare(0, 2, "--") == 0) {
            std::string name = w.substr(2);
            if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end()) {
                if (i + 1 >= words.size()) {
                    m_error = "option " + w + " needs a value";
                    return;
                }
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

void printMessage(std::ostream& out, const std::string& text) {
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    out << shown << '\n';
}

int runReported(const std::function<int()>& body) {
    try {
        return body();
    } catch (const IoError& e) {
        printMessage(std::cerr, errorBoxText(e.what()));
        return kIoFailure;
    } catch (const std::bad_alloc&) {
        printMessage(std::cerr, "Out of memory.");
        return kIoFailure;
    } catch (const std::exception& e) {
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

bool loadLists(const std::string& file, NameLists& lists) {
    if (!scanFile(file, lists).markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return false;
    }
    for (ListKind kind : kAllLists)
        lists[kind].tag = 2;
    sortAll(lists);
    return true;
}

}  // namespace lorvane::cli
