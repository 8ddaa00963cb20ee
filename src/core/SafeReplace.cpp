#include "core/SafeReplace.h"

#include <cerrno>

#include "core/Text.h"

namespace lorvane {

namespace {

// A saver that found another save's file in place tries again on that one;
// so many saves in a row cannot all have been waited for.
constexpr int kLockAttempts = 64;

}  // namespace

LockedFile::LockedFile(const std::string& path, Options options)
    : m_path(options.followLinks ? fs::followLinks(path) : path) {
    for (int attempt = 0;; ++attempt) {
        fs::FileKind kind = fs::kindOf(m_path);
        if (kind == fs::FileKind::Missing) {
            if (options.mayBeMissing)
                return;
            throw IoError(fs::errorText(ENOENT));
        }
        if (kind != fs::FileKind::Regular)
            throw fs::NotAFileError(m_path, kind);
        m_file = std::make_unique<fs::InputFile>(m_path, nullptr, true);
        if (!options.lock)
            return;
        m_file->lock();
        // While this one waited, a save before it may have renamed its new
        // file into place: the lock to hold is on the file the name now
        // stands for.
        if (m_file->isAt(m_path))
            return;
        m_file.reset();
        if (attempt == kLockAttempts)
            throw IoError(fs::errorText(EBUSY));
    }
}

SafeReplace::SafeReplace(LockedFile& target) : m_target(target) {
    try {
        // A file that replaces another is readable by its owner alone until
        // it has the other's mode.
        m_out = fs::OutputFile::createBeside(target.path(), target.exists());
    } catch (const IoError& e) {
        throw ReplaceError(ReplaceError::Step::Create, e.what());
    }
}

SafeReplace::~SafeReplace() {
    if (m_done)
        return;
    const std::string path = m_out->path();
    m_out.reset();  // closed first: an open file cannot be removed everywhere
    try {
        fs::remove(path);
    } catch (const IoError&) {
        // The failure that brought us here is the one to report.
    }
}

void SafeReplace::finish() {
    using Step = ReplaceError::Step;
    if (m_target.exists()) {
        try {
            fs::copyMetadata(m_target.file(), *m_out);
        } catch (const IoError& e) {
            throw ReplaceError(Step::Metadata, e.what());
        }
    }
    try {
        m_out->finish();
    } catch (const IoError& e) {
        throw ReplaceError(Step::Write, e.what());
    }
}

void SafeReplace::putInPlace() {
    using Step = ReplaceError::Step;
    // Whoever writes to the name without taking the lock is not overwritten
    // either: the file there must still be the one that was locked (or,
    // for a new file, nothing but a regular file that another save put there).
    bool moved = true;
    try {
        if (m_target.exists()) {
            moved = !m_target.file().isAt(m_target.path());
        } else {
            fs::FileKind kind = fs::kindOf(m_target.path());
            moved = kind != fs::FileKind::Missing && kind != fs::FileKind::Regular;
        }
    } catch (const IoError&) {
        // A name that cannot even be looked at is not replaced.
    }
    if (moved)
        throw ReplaceError(Step::Moved, "Another file took its place meanwhile");
    try {
        fs::replace(m_out->path(), m_target.path());
    } catch (const IoError& e) {
        throw ReplaceError(Step::Replace, e.what());
    }
    m_done = true;
}

std::string SafeReplace::keep(const std::string& name) {
    m_done = true;
    if (name == m_out->path())
        return name;
    try {
        if (fs::moveIfFree(m_out->path(), name))
            return name;
    } catch (const IoError&) {
        // It stays where it was written.
    }
    return m_out->path();
}

StagedReplace::StagedReplace(LockedFile& target, const ReplaceWording& wording,
                             const std::function<void(fs::OutputFile&)>& write,
                             const std::function<void()>& beforeReplace)
    : m_wording(wording) {
    using Step = ReplaceError::Step;
    try {
        m_replace.emplace(target);
    } catch (const IoError& e) {
        throw IoError("Cannot create a new file beside " + m_wording.target + ": " + e.what() +
                      "\r" + m_wording.unchanged);
    }
    try {
        write(m_replace->out());
    } catch (const IoError& e) {
        throw IoError(notWritten(e.what()));
    }
    if (beforeReplace)
        beforeReplace();
    try {
        m_replace->finish();
    } catch (const ReplaceError& e) {
        if (e.step() == Step::Metadata) {
            throw IoError("The new text of " + m_wording.target +
                          " could not take over its permissions and attributes: " + e.what() +
                          "\r" + m_wording.unchanged);
        }
        throw IoError(notWritten(e.what()));
    }
}

std::string StagedReplace::notWritten(const std::string& systemText) const {
    return "The new text of " + m_wording.target + " could not be written: " + systemText + "\r" +
           m_wording.unchanged;
}

void StagedReplace::commit(const std::optional<std::string>& keepAs) {
    using Step = ReplaceError::Step;
    const std::string& shown = m_wording.target;
    try {
        m_replace->putInPlace();
    } catch (const ReplaceError& e) {
        if (e.step() != Step::Replace) {
            throw IoError("File " + shown +
                          " was replaced by another program during the save\rNothing was "
                          "written");
        }
        auto show = [&](const std::string& path) {
            return "\"" + (m_wording.fullPaths ? path : fileNamePart(path)) + "\"";
        };
        std::string text = "File " + shown + " could not be replaced: " + e.what() + "\r";
        if (keepAs) {
            std::string kept = m_replace->keep(*keepAs);
            text += "The rewritten text is kept in " + show(kept);
            if (kept != *keepAs)
                text += ", as " + show(*keepAs) + " already exists";
            text += "\r";
        }
        throw IoError(text + m_wording.unchanged);
    }
}

std::string StagedReplace::keep(const std::optional<std::string>& name) {
    return m_replace->keep(name.value_or(m_replace->out().path()));
}

void replaceFile(LockedFile& target, const ReplaceWording& wording,
                 const std::function<void(fs::OutputFile&)>& write,
                 const std::optional<std::string>& keepAs,
                 const std::function<void()>& beforeReplace) {
    StagedReplace(target, wording, write, beforeReplace).commit(keepAs);
}

}  // namespace lorvane
