#include "namelists/SortOrder.h"

#include <algorithm>
#include <cstdlib>

namespace lorvane {

int compareNames(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return int(x) - int(y);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareEntries(const Entry& a, const Entry& b, int key) {
    int r = (key == 1 || key == -1) ? compareNames(a.newName, b.newName)
                                    : compareNames(a.oldName, b.oldName);
    return key < 0 ? -r : r;
}

void sortList(NameList& list) {
    int key = list.tag;
    if (key == 0)
        return;
    std::stable_sort(
        list.entries().begin(), list.entries().end(),
        [key](const Entry& a, const Entry& b) { return compareEntries(a, b, key) < 0; });
}

void sortAll(NameLists& lists) {
    for (ListKind k : kAllLists)
        sortList(lists[k]);
}

void columnClick(NameList& list, int column) {
    if (list.tag != 0) {
        std::string& marked = list.captions[std::abs(list.tag) - 1];
        marked.resize(marked.size() >= 4 ? marked.size() - 4 : 0);
    }
    if (column + 1 == std::abs(list.tag)) {
        list.tag = -list.tag;
    } else {
        list.tag = column + 1;
    }
    sortList(list);
    list.captions[column] += list.tag > 0 ? " [+]" : " [-]";
}

}  // namespace lorvane
