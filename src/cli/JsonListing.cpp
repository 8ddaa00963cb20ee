#include "cli/JsonListing.h"

#include <nlohmann/json.hpp>

#include "cli/Output.h"
#include "core/Codepage.h"

namespace lorvane::cli {

namespace {

// RFC 4648 base64 with padding. By hand: JSON for Modern C++ has none, and
// the one C++ base64 library Debian packages (libb64) is unmaintained and
// breaks its output into lines.
std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string dumped(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

bool roundTrips(std::string_view name) {
    const Codepage& page = activeCodepage();
    for (char byte : name) {
        const char32_t ch = page.toUnicode(static_cast<unsigned char>(byte));
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F))
            return false;
    }
    return true;
}

void writeJsonListing(const std::string& file, const NameLists& lists,
                      std::span<const ListKind> kinds) {
    const Codepage& page = activeCodepage();
    // Entry by entry rather than one document: a big board's lists as JSON
    // values would take several times the memory of the lists themselves.
    // Every value is still made and escaped by the library.
    std::string out =
        "{\"file\":" + dumped(file) + ",\"codepage\":" + std::to_string(page.id()) + ",\"lists\":{";
    bool firstList = true;
    for (ListKind kind : kinds) {
        const std::string id(listId(kind));
        out += (firstList ? "" : ",") + dumped(id) + ":[";
        firstList = false;
        bool firstEntry = true;
        for (const Entry& e : lists[kind].entries()) {
            nlohmann::ordered_json entry = {
                {"list", id}, {"line", e.line}, {"name", page.toUtf8(e.oldName)}};
            if (!roundTrips(e.oldName))
                entry["bytes"] = base64(e.oldName);
            out += (firstEntry ? "" : ",") + dumped(entry);
            firstEntry = false;
            if (out.size() >= (1 << 20)) {
                writeResults(out);
                out.clear();
            }
        }
        out += "]";
    }
    out += "}}\n";
    writeResults(out);
}

}  // namespace lorvane::cli
