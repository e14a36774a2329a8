#include "app/identify/metadata/poster_art_local_files.h"

#include "app/catalog/scan/file_kinds.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

namespace {

// The real path of an existing plain file named by an absolute path.
std::optional<QString> realFileOf(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return std::nullopt;
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isFile()) return std::nullopt;
    return real;
}

}  // namespace

LocalArtFiles::LocalArtFiles(RootsReader roots, const Clock& clock) : readRoots_(std::move(roots)), clock_(clock) {}

std::optional<QString> LocalArtFiles::pathOfFileAddress(const QString& address) {
    static const QString scheme = QStringLiteral("file://");
    if (!address.startsWith(scheme)) return std::nullopt;
    return address.mid(scheme.size());
}

std::optional<QString> LocalArtFiles::localArtFile(const QString& address) {
    const auto path = pathOfFileAddress(address);
    if (!path) return std::nullopt;
    const auto now = clock_.steadyNow();
    quint64 generation = 0;
    {
        std::lock_guard lock(mutex_);
        const auto known = answers_.constFind(*path);
        if (known != answers_.constEnd() && now - known->at < kMemoLife) return known->file;
        // Noted before the roots are read, so a change at any later point is seen when the answer
        // is about to be stored.
        generation = generation_;
    }
    const auto roots = canonicalRoots();
    // Unknown roots give no answer to remember; the next call asks again.
    if (!roots) return std::nullopt;
    std::optional<QString> file = realFileOf(*path);
    if (file &&
        std::none_of(roots->begin(), roots->end(), [&](const QString& root) { return isInsideFolder(*file, root); })) {
        file.reset();
    }
    std::lock_guard lock(mutex_);
    // An answer found under roots that have changed since is not kept.
    if (generation == generation_) answers_.insert(*path, Answer{file, now});
    return file;
}

void LocalArtFiles::rootsChanged() {
    std::lock_guard lock(mutex_);
    roots_.reset();
    answers_.clear();
    // An answer worked out under the old roots may still be on its way; the new number stops it
    // from being stored after this clear.
    ++generation_;
}

std::optional<QStringList> LocalArtFiles::canonicalRoots() {
    {
        std::lock_guard lock(mutex_);
        if (roots_) return roots_;
    }
    quint64 generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    const auto paths = readRoots_ ? readRoots_() : std::nullopt;
    if (!paths) return std::nullopt;
    QStringList canonical;
    for (const QString& path : *paths) {
        // A root that is not there now holds no picture either.
        const QString real = QFileInfo(path).canonicalFilePath();
        if (!real.isEmpty()) canonical << real;
    }
    std::lock_guard lock(mutex_);
    // If the roots changed during the read, this list serves the present call only and the next
    // call reads afresh.
    if (generation == generation_) roots_ = canonical;
    return canonical;
}

}  // namespace vlx
