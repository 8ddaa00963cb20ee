#include "namelists/Selection.h"

namespace lorvane {

bool isAutoSelected(std::string_view name) {
    if (name.empty())
        return true;
    int run = 0;
    for (char c : name) {
        if (c >= '0' && c <= '9') {
            ++run;
        } else if (run <= 3) {
            run = 0;
        }
    }
    return run > 3;
}

void autoSelect(NameList& nets) {
    for (Entry& e : nets.entries())
        e.selected = isAutoSelected(e.newName);
}

}  // namespace lorvane
