#include "namelists/LoadedDesign.h"

#include <system_error>
#include <utility>

namespace lorvane {

ScanOutcome LoadedDesign::load(const std::string& path, bool stamp) {
    std::unique_ptr<Ahead> ahead = std::move(m_ahead);
    if (ahead)
        ahead->done.wait();
    clear();
    m_path = path;
    bool taken = ahead && ahead->path == path && stamp;
    for (std::size_t l = 0; taken && l < kAllLists.size(); ++l)
        taken = ahead->keys[l] == m_lists[kAllLists[l]].tag;
    if (!taken) {
        ScanOutcome outcome = loadFile(path, m_lists, stamp);
        m_content = outcome.content;
        return outcome;
    }
    for (ListKind kind : kAllLists)
        m_lists[kind].entries().swap(ahead->lists[kind].entries());
    if (ahead->error)
        std::rethrow_exception(ahead->error);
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
        a->done = std::async(std::launch::async, [a] {
            try {
                a->outcome = loadFile(a->path, a->lists, true);
            } catch (...) {
                a->error = std::current_exception();
            }
        });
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
