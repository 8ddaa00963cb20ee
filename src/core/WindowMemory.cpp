/*
 * Keeps window settings as named strings in a ValueStore, where an Error from the store becomes an
 * empty result or false. The recent list is read by recentFiles, reordered by withRecentFile and
 * turned by recentFileValues into pairs that writeQuietly can store. Only writeQuietly writes to
 * the store.
 */
#include "core/WindowMemory.h"

#include <algorithm>

#include "core/Error.h"

namespace lorvane::memory {

namespace {

std::string recentFileName(std::size_t index) {
    return "RecentFile" + std::to_string(index + 1);
}

}  // namespace

std::optional<std::string> readQuietly(ValueStore& store, const std::string& name) {
    try {
        return store.readText(name);
    } catch (const Error&) {
        return std::nullopt;  // a value of another type counts as none
    }
}

bool writeQuietly(ValueStore& store, const Values& values) {
    try {
        store.writeTexts(values);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool stayOnTop(ValueStore& store) {
    // An empty optional differs from "false", so a missing or unreadable value gives true.
    return readQuietly(store, kStayOnTop) != "false";
}

std::pair<std::string, std::string> stayOnTopValue(bool on) {
    return {kStayOnTop, on ? "true" : "false"};
}

std::vector<std::string> recentFiles(ValueStore& store) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < kRecentFiles; ++i) {
        std::optional<std::string> path = readQuietly(store, recentFileName(i));
        // Gaps and repeats are skipped: slots "a", empty, "a", "b" give a, b.
        if (path && !path->empty() && std::find(files.begin(), files.end(), *path) == files.end())
            files.push_back(*path);
    }
    return files;
}

std::vector<std::string> withRecentFile(std::vector<std::string> files, const std::string& path) {
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > kRecentFiles)
        files.resize(kRecentFiles);
    return files;
}

Values recentFileValues(const std::vector<std::string>& files) {
    Values values;
    // Every slot gets a value, so a shorter list blanks old entries.
    for (std::size_t i = 0; i < kRecentFiles; ++i)
        values.emplace_back(recentFileName(i), i < files.size() ? files[i] : std::string());
    return values;
}

}  // namespace lorvane::memory
