/*
 * Shapes message texts: errorBoxText() adds a closing period where one is due, and formatMessage()
 * replaces each %s or %d in a pattern with its argument.
 */
#include "core/Error.h"

#include <cstdio>

namespace lorvane {

std::string errorBoxText(const std::string& text) {
    // Endings up to '.' in byte order, such as ')' or '!', stay as they are. The cast puts bytes
    // beyond ASCII above '.', so they get the period.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        return text + ".";
    }
    return text;
}

std::string formatMessage(const char* pattern, const std::string& arg) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // On a final '%', p[1] is the terminating zero, so the sign is copied as it is.
        if (p[0] == '%' && p[1] == 's') {
            out += arg;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string formatMessage(const char* pattern, long long arg) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(arg);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace lorvane
