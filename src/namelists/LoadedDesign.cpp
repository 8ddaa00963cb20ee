#include "namelists/LoadedDesign.h"

#include <system_error>
#include <utility>

#include "core/Error.h"

namespace lorvane {

namespace {

// The stamp of the file as it is now, to tell whether it still holds what
// was read ahead of a load. A file that cannot be read is read again by the
// load, whose own failure then says why.
std::optional<ContentStamp> stampNow(const std::string& path) {
    try {
        return stampOf(fs::InputFile(path));
    } catch (const IoError&) {
        return std::nullopt;
    }
}

}  // namespace

ScanOutcome LoadedDesign::load(const std::string& path, bool stamp) {
    std::unique_ptr<Ahead> ahead = std::move(m_ahead);
    bool taken = ahead && ahead->path == path && stamp;
    for (std::size_t l = 0; taken && l < kAllLists.size(); ++l)
        taken = ahead->keys[l] == m_lists[kAllLists[l]].tag;
    // The file is looked at as it is when the load starts, while the read
    // ahead may still be going on: a change made since it was read shows
    // in the stamp, whichever of the two ends first.
    const std::optional<ContentStamp> now = taken ? stampNow(path) : std::nullopt;
    if (ahead)
        ahead->done.wait();
    clear();
    m_path = path;
    taken = taken && now && ahead->outcome.content == now;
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
