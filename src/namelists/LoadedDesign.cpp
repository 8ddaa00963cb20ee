#include "namelists/LoadedDesign.h"

namespace lorvane {

ScanOutcome LoadedDesign::load(const std::string& path, bool stamp) {
    clear();
    m_path = path;
    ScanOutcome outcome = loadFile(path, m_lists, stamp);
    m_content = outcome.content;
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
