#include "namelists/RenameTable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/Codepage.h"
#include "core/Parallel.h"

namespace lorvane {

Renamings::Renamings() : m_codepage(&activeCodepage()) {}

std::uint64_t Renamings::hash(std::string_view name) const {
    // FNV-1a over the capitals, so that names equal but for case meet.
    const Codepage& cp = *m_codepage;
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(cp.upper(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool Renamings::sameName(std::string_view a, std::string_view b) const {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && m_codepage->upper(a[i]) != m_codepage->upper(b[i]))
            return false;
    }
    return true;
}

Renamings::Record Renamings::record(const Map& map, std::uint32_t at) {
    const char* p = map.names.data() + (at - 1);
    std::uint32_t oldLength, newLength;
    std::memcpy(&oldLength, p, sizeof oldLength);
    std::memcpy(&newLength, p + sizeof oldLength, sizeof newLength);
    p += sizeof oldLength + sizeof newLength;
    return {{p, oldLength}, {p + oldLength, newLength}};
}

void Renamings::place(Map& map, std::uint64_t h, std::uint32_t at) {
    std::size_t mask = map.cells.size() - 1;
    std::size_t i = static_cast<std::size_t>(h) & mask;
    while (map.cells[i].at != 0)
        i = (i + 1) & mask;
    map.cells[i] = Slot{static_cast<std::uint32_t>(h >> 32), at};
}

Renamings::Renamings(const NameLists& lists) : Renamings() {
    for (int g = 0; g < kRewriteGroups; ++g) {
        // Sized once for all of the list's renamings: no table regrows.
        const Entries& entries = lists[kRewriteLists[static_cast<std::size_t>(g)]].entries();
        std::size_t changed = static_cast<std::size_t>(std::count_if(
            entries.begin(), entries.end(), [](const Entry& e) { return e.newName != e.oldName; }));
        reserve(g, changed);
        for (const Entry& e : entries) {
            if (e.newName != e.oldName)
                add(g, e.oldName, e.newName);
        }
    }
}

void Renamings::reserve(int group, std::size_t count) {
    Map& map = groupMap(group);
    std::size_t cells = 16;
    while (cells < count * 2 + 2)
        cells *= 2;
    if (cells <= map.cells.size())
        return;
    std::vector<Slot, BigAllocator<Slot>> old(cells);
    old.swap(map.cells);
    for (const Slot& s : old) {
        if (s.at != 0)
            place(map, hash(record(map, s.at).oldName), s.at);
    }
}

std::size_t Renamings::writeRecord(Map& map, std::size_t at, std::string_view oldName,
                                   std::string_view newName) {
    const auto oldLength = static_cast<std::uint32_t>(oldName.size());
    const auto newLength = static_cast<std::uint32_t>(newName.size());
    char* p = map.names.data() + at;
    std::memcpy(p, &oldLength, sizeof oldLength);
    std::memcpy(p + sizeof oldLength, &newLength, sizeof newLength);
    p += sizeof oldLength + sizeof newLength;
    std::memcpy(p, oldName.data(), oldLength);
    std::memcpy(p + oldLength, newName.data(), newLength);
    return at + sizeof oldLength + sizeof newLength + oldLength + newLength;
}

bool Renamings::placeNew(Map& map, std::uint64_t h, std::uint32_t at) {
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    const std::size_t mask = map.cells.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
        Slot& s = map.cells[i];
        if (s.at == 0) {
            s = Slot{tag, at};
            ++map.count;
            return true;
        }
        if (s.tag == tag && sameName(record(map, s.at).oldName, record(map, at).oldName))
            return false;
    }
}

bool Renamings::add(int group, std::string_view oldName, std::string_view newName) {
    Map& map = groupMap(group);
    if ((map.count + 1) * 2 > map.cells.size())
        reserve(group, std::max<std::size_t>(8, map.count * 2));
    const std::size_t at = map.names.size();
    const std::size_t bytes = 2 * sizeof(std::uint32_t) + oldName.size() + newName.size();
    // Offsets are kept in 32 bits, as slots are, so that many fit the
    // cache; no real design comes near.
    if (at + bytes >= UINT32_MAX)
        throw std::length_error("Renamings: the names exceed 4 GB");
    map.names.resize(at + bytes);
    writeRecord(map, at, oldName, newName);
    if (placeNew(map, hash(oldName), static_cast<std::uint32_t>(at + 1)))
        return true;
    map.names.resize(at);  // the name was there: its record is not kept
    return false;
}

bool Renamings::add(int group, std::size_t count, const RenamingAt& renaming) {
    Map& map = groupMap(group);
    reserve(group, map.count + count);
    // The names are hashed and their records written on several threads,
    // each in a range of its own; only placing them in the slots goes one
    // after another, in the given order, so the first of names equal but
    // for case wins as it does one at a time. A record whose name was
    // there already stays unused.
    const std::size_t pieces =
        std::clamp<std::size_t>(count / kRenamingsPerPiece, 1, workerThreads());
    std::vector<std::size_t> pieceBytes(pieces + 1, 0);
    // Each renaming's hash and record. Not zeroed first: each piece's
    // thread touches the fresh pages of its own.
    struct Hashed {
        std::uint64_t hash;
        std::uint32_t at;
    };
    const auto hashed = std::make_unique_for_overwrite<Hashed[]>(count);
    auto range = [&](std::size_t k) {
        return std::pair{count * k / pieces, count * (k + 1) / pieces};
    };
    forEachInParallel(pieces, workerThreads(), [&](std::size_t k) {
        std::size_t bytes = 0;
        for (auto [i, end] = range(k); i < end; ++i) {
            const auto [oldName, newName] = renaming(i);
            hashed[i].hash = hash(oldName);
            bytes += 2 * sizeof(std::uint32_t) + oldName.size() + newName.size();
        }
        pieceBytes[k + 1] = bytes;
    });
    pieceBytes[0] = map.names.size();
    for (std::size_t k = 0; k < pieces; ++k)
        pieceBytes[k + 1] += pieceBytes[k];
    // Offsets are kept in 32 bits, as slots are, so that many fit the
    // cache; no real design comes near.
    if (pieceBytes[pieces] >= UINT32_MAX)
        throw std::length_error("Renamings: the names exceed 4 GB");
    map.names.resize(pieceBytes[pieces]);
    forEachInParallel(pieces, workerThreads(), [&](std::size_t k) {
        std::size_t at = pieceBytes[k];
        for (auto [i, end] = range(k); i < end; ++i) {
            const auto [oldName, newName] = renaming(i);
            hashed[i].at = static_cast<std::uint32_t>(at + 1);
            at = writeRecord(map, at, oldName, newName);
        }
    });
    constexpr std::size_t kAhead = 8;
    const std::size_t mask = map.cells.size() - 1;
    bool all = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(
                &map.cells[static_cast<std::size_t>(hashed[i + kAhead].hash) & mask]);
        all = placeNew(map, hashed[i].hash, hashed[i].at) && all;
    }
    return all;
}

std::optional<std::string_view> Renamings::find(int group, std::string_view oldName) const {
    const Map& map = groupMap(group);
    if (map.count == 0)
        return std::nullopt;
    return findHashed(map, hash(oldName), oldName);
}

std::optional<std::string_view> Renamings::findHashed(const Map& map, std::uint64_t h,
                                                      std::string_view oldName) const {
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    const std::size_t mask = map.cells.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
        const Slot& s = map.cells[i];
        if (s.at == 0)
            return std::nullopt;
        if (s.tag == tag) {
            const Record r = record(map, s.at);
            if (sameName(r.oldName, oldName))
                return r.newName;
        }
    }
}

std::size_t Renamings::size() const {
    std::size_t n = 0;
    for (const Map& m : m_maps)
        n += m.count;
    return n;
}

}  // namespace lorvane
