/*
 * Rewrites local paths to the folder a server sees, by swapping the matching library root for the
 * connection's prefix. Roots are cleaned once in the constructor, so `map` compares paths that all
 * use forward slashes.
 */
#include "app/home_media/playlists/server_path_mapper.h"

namespace vlx {
namespace {

QString withSlashes(QString path) {
    path.replace(u'\\', u'/');
    return path;
}

QString withoutTrailingSeparators(QString path) {
    while (path.endsWith(u'/') || path.endsWith(u'\\')) path.chop(1);
    return path;
}

bool isPosixPath(const QString& path) {
    return path.startsWith(u'/');
}

}  // namespace

ServerPathMapper::ServerPathMapper(QString mediaPathPrefix, QStringList rootPaths) : prefix_(std::move(mediaPathPrefix)) {
    for (const QString& root : rootPaths) {
        const QString cleaned = withoutTrailingSeparators(withSlashes(root.trimmed()));
        // An empty root would match every path that starts with a slash.
        if (!cleaned.isEmpty()) roots_ << cleaned;
    }
}

QString ServerPathMapper::map(const QString& path) const {
    if (prefix_.trimmed().isEmpty()) return path;
    const QString normal = withSlashes(path);
    const QString* best = nullptr;
    for (const QString& root : roots_) {
        // Roots that start with a slash compare case-sensitively, others, such as drive letters,
        // do not.
        const Qt::CaseSensitivity sensitivity = isPosixPath(root) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const bool whole = normal.compare(root, sensitivity) == 0;
        // The added slash keeps root /media/tv from claiming /media/tv2/a.mkv.
        const bool under = normal.startsWith(root + u'/', sensitivity);
        // The longest root wins, so nested roots do not depend on their order.
        if ((whole || under) && (best == nullptr || root.size() > best->size())) best = &root;
    }
    if (best == nullptr) return path;
    // With prefix /data and root D:/Films, D:\Films\a\b.mkv leaves a/b.mkv and becomes
    // /data/a/b.mkv.
    QString rest = normal.mid(best->size());
    if (rest.startsWith(u'/')) rest.remove(0, 1);
    const QString base = withoutTrailingSeparators(withSlashes(prefix_));
    return rest.isEmpty() ? base : base + u'/' + rest;
}

}  // namespace vlx
