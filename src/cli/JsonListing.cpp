#include "cli/JsonListing.h"

#include <array>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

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

// What opens an entry of each list, {"list":LIST,"line":, made once.
const std::array<std::string, kListCount>& entryOpenings() {
    static const std::array<std::string, kListCount> openings = [] {
        std::array<std::string, kListCount> made;
        for (ListKind kind : kAllLists)
            made[listIndex(kind)] = "{\"list\":" + dumped(std::string(listId(kind))) + ",\"line\":";
        return made;
    }();
    return openings;
}

// Writes names as JSON strings, escaped by the library's serializer as
// dump() escapes them, with one serializer per thread rather than one per
// string: each reads the locale with localeconv(), which in glibc rewrites
// one static struct, and with the entries made on many threads its cache
// lines went from core to core. A listing of 460,000 names took 470-535 ms
// of processor time that way, 310-330 ms with this. The serializer is in
// the library's detail namespace: should a release move it, dump() is what
// it stands for.
class NameWriter {
  public:
    // The name's text, decoded from the code page, as a JSON string at the
    // end of `out`.
    void appendName(std::string& out, const Codepage& page, std::string_view name) {
        std::string& text = m_value.get_ref<std::string&>();
        text.clear();
        page.appendUtf8(name, text);
        m_target->out = &out;
        m_serializer.dump(m_value, false, false, 0);
    }

  private:
    struct Target : nlohmann::detail::output_adapter_protocol<char> {
        std::string* out = nullptr;
        void write_character(char c) override { out->push_back(c); }
        void write_characters(const char* s, std::size_t n) override { out->append(s, n); }
    };
    std::shared_ptr<Target> m_target = std::make_shared<Target>();
    nlohmann::detail::serializer<nlohmann::json> m_serializer{
        m_target, ' ', nlohmann::json::error_handler_t::replace};
    nlohmann::json m_value = std::string();
};

// This thread's writer. Each is kept to the end of the program instead of
// going with its thread: built with MinGW, the program crashed inside the
// destructor of a thread_local writer as the listing's threads ended. One
// per thread that ever wrote a name, a handful a run.
NameWriter& threadNameWriter() {
    thread_local NameWriter* mine = nullptr;
    if (!mine) {
        static std::mutex guard;
        static std::vector<std::unique_ptr<NameWriter>> all;
        std::lock_guard lock(guard);
        mine = all.emplace_back(std::make_unique<NameWriter>()).get();
    }
    return *mine;
}

// What the name's characters, decoded from the code page, ask of its JSON.
struct NameTraits {
    // The serializer would change none of its text: no '"', '\\' or C0
    // control, the only characters it escapes when not asked for ASCII; and
    // the text is valid UTF-8, as every code page's table holds Unicode
    // scalar values only. Such a text is copied between quotes as it stands:
    // nearly every name of a board is, and the serializer's walk through it
    // byte by byte was a tenth of the JSON scan's instructions.
    bool plain = true;
    // The text gives the name's bytes back once encoded through the code
    // page again by any reader: no character is a control (C0, DEL, C1).
    // Bytes the code page leaves undefined decode to the C1 control of
    // their value, and the text of a C0 or C1 control is not one a reader
    // can be trusted to keep or to map back (many drop it, or take it for
    // the undefined byte's "?").
    bool roundTrips = true;
    // Every character is ASCII: the text is the name's bytes themselves.
    bool ascii = true;
};

NameTraits nameTraits(const Codepage& page, std::string_view name) {
    NameTraits traits;
    for (char byte : name) {
        const char32_t ch = page.toUnicode(static_cast<unsigned char>(byte));
        if (ch < 0x20 || ch == '"' || ch == '\\')
            traits.plain = false;
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F))
            traits.roundTrips = false;
        if (ch >= 0x80)
            traits.ascii = false;
    }
    return traits;
}

}  // namespace

void appendJsonHead(std::string& out, const std::string& file) {
    out += "{\"file\":";
    out += dumped(file);
    out += ",\"codepage\":";
    out += std::to_string(activeCodepage().id());
    out += ",\"lists\":{";
}

void appendJsonListHead(std::string& out, ListKind list, bool first) {
    if (!first)
        out += ',';
    out += dumped(std::string(listId(list)));
    out += ":[";
}

void appendJsonEntry(std::string& out, ListKind list, std::string_view name, int line) {
    const Codepage& page = activeCodepage();
    const std::string_view comma(",", out.empty() || out.back() != '[' ? 1 : 0);
    const std::string_view opening = entryOpenings()[listIndex(list)];
    const Digits number(line);
    static constexpr std::string_view kName = ",\"name\":";
    const NameTraits traits = nameTraits(page, name);
    if (traits.plain && traits.ascii && traits.roundTrips) {
        // Most entries of a board: their text is their bytes.
        appendPieces(out, comma, opening, number.view(), kName, '"', name, '"', '}');
        return;
    }
    appendPieces(out, comma, opening, number.view(), kName);
    if (traits.plain) {
        out += '"';
        page.appendUtf8(name, out);
        out += '"';
    } else {
        threadNameWriter().appendName(out, page, name);
    }
    if (!traits.roundTrips) {
        out += ",\"bytes\":";
        out += dumped(base64(name));
    }
    out += '}';
}

void appendJsonListTail(std::string& out) {
    out += ']';
}

void appendJsonTail(std::string& out) {
    out += "}}\n";
}

void writeJsonListing(const std::string& file, const NameLists& lists,
                      std::span<const ListKind> kinds) {
    std::string out;
    appendJsonHead(out, file);
    bool first = true;
    for (ListKind kind : kinds) {
        appendJsonListHead(out, kind, first);
        first = false;
        for (const Entry& e : lists[kind].entries()) {
            appendJsonEntry(out, kind, e.oldName, e.line);
            if (out.size() >= (1 << 20)) {
                writeResults(out);
                out.clear();
            }
        }
        appendJsonListTail(out);
    }
    appendJsonTail(out);
    writeResults(out);
}

}  // namespace lorvane::cli
