#pragma once
// The options of one search-and-replace operation, as the search and replace
// dialogs produce them.

namespace lorvane {

struct SearchOptions {
    bool matchCase = false;       // letter case must agree
    bool wholeWords = false;      // a match must be a whole word
    bool backwards = false;       // from the end of the range towards its start
    bool entireScope = false;     // the range is the whole text
    bool selectedOnly = false;    // the range is the selection, when there is one
    bool replacing = false;       // replace occurrences instead of finding the first
    bool allOccurrences = false;  // go on through the whole range
    bool prompt = false;          // ask before each replacement
    bool operator==(const SearchOptions&) const = default;
};

}  // namespace lorvane
