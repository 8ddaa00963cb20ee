#include "namelists/LoadedDesign.h"

#include <system_error>
#include <utility>

#include "core/Error.h"

namespace lorvane {

namespace {

// Whether the file still holds the bytes of `content`: what was read ahead
// of a load may have changed since. A file that cannot be read is read again
// by the load, whose own failure then says why.
bool stillHolds(const std::string& path, const std::optional<ContentStamp>& content) {
    try {
        return content && stampOf(fs::InputFile(path)) == *content;
    } catch (const IoError&) {
        return false;
    }
}

}  // namespace

ScanOutcome LoadedDesign::load(const std::string& path, bool stamp) {
    std::unique_ptr<Ahead> ahead = std::move(m_ahead);
    if (ahead)
        ahead->done.wait();
    clear();
    m_path = path;
    bool taken = ahead && ahead->path == path && stamp;
    for (std::size_t l = 0; taken && l < kAllLists.size(); ++l)
        taken = ahead->keys[l] == m_lists[kAllLists[l]].tag;
    taken = taken && stillHolds(path, ahead->outcome.content);
    if (!taken) {
        ScanOutcome outcome = loadFile(path, m_lists, stamp);
        m_content = outcome.content;
        return outcome;
    }
    for (ListKind kind : kAllLists)
        m_lists[kind].entries().swap(ahead->lists[kind].entries());
    m_content = ahead->outcome.content;
    return ahead->outcome;
}

void LoadedDesign::loadAhead(const std::string& path, const std::array<int, kListCount>& keys) {
    auto ahead = std::make_unique<Ahead>();
    ahead->path = path;
    ahead->keys = keys;
    for (std::size_t l = 0; l < kAllLists.size(); ++l)
        ahead->lists[kAllLists[l]].tag = keys[l];
    Ahead* a = ahead.get();
    try {
        // A read that fails notes no content, so the load reads the file
        // itself and meets the failure there.
        a->done =
            std::async(std::launch::async, [a] { a->outcome = loadFile(a->path, a->lists, true); });
    } catch (const std::system_error&) {
        return;  // no thread to spare: the load reads the file itself
    }
    m_ahead = std::move(ahead);
}

SaveOutcome LoadedDesign::save(SaveMode mode) {
    return lorvane::save(m_lists, m_path, mode, m_content);
}

void LoadedDesign::clear() {
    m_lists.clearAll();
    m_path.clear();
    m_content.reset();
}

}  // namespace lorvane
