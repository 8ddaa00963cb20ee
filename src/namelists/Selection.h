#pragma once
// The automatic selection of nets with generated names.

#include "namelists/NameList.h"

namespace lorvane {

// True when the name holds four or more consecutive digits, or is empty.
bool isAutoSelected(std::string_view name);
// Sets the selection of every entry of the list by that rule.
void autoSelect(NameList& nets);

}  // namespace lorvane
