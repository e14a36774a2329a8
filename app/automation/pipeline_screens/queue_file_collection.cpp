#include "app/automation/pipeline_screens/queue_file_collection.h"

#include <QDirIterator>
#include <QFileInfo>

namespace vlx {

QStringList collectQueueFiles(const QStringList& given, const QSet<QString>& listedPaths, int listedCount, int limit,
                              std::stop_token stop) {
    QSet<QString> seen = listedPaths;
    QStringList collected;
    const auto full = [&] { return collected.size() + listedCount >= limit; };
    const auto take = [&](const QString& path) {
        if (seen.contains(path)) return;
        seen.insert(path);
        collected << path;
    };
    for (const QString& path : given) {
        if (full() || stop.stop_requested()) break;
        const QFileInfo info(path);  // follows links
        if (info.isFile()) {
            take(path);
        } else if (info.isDir()) {
            // No link is followed inside: a linked folder is not entered and
            // a linked file is not taken. An unreadable folder lists nothing.
            QDirIterator walk(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
            while (!full() && !stop.stop_requested() && walk.hasNext()) take(walk.next());
        }
    }
    return collected;
}

}  // namespace vlx
