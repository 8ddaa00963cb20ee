#include "namelists/LoadedDesign.h"

#include "namelists/SortOrder.h"

namespace lorvane {

ScanOutcome LoadedDesign::load(const std::string& path, bool stamp) {
    clear();
    m_path = path;
    ScanOutcome outcome = scanFile(path, m_lists, 0, stamp);
    m_content = outcome.content;
    sortAll(m_lists);
    return outcome;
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
