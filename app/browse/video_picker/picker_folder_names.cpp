/*
 * Resolves each folder against the disk and passes on a name that differs from the given one in
 * letter case alone. A batch runs as one background call, and its names come back together in a
 * single hash.
 */
#include "app/browse/video_picker/picker_folder_names.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/path_helpers.h"

namespace vlx {

std::optional<QString> folderNameOnDisk(const QString& folder) {
    const QString given = lastSegmentOfPath(folder);
    const QString stored = lastSegmentOfPath(resolveOnDiskCase(folder));
    // "/tv/the show" found as "/tv/The Show" yields "The Show"; an equal name or an entirely
    // different one yields nothing.
    if (stored == given || stored.compare(given, Qt::CaseInsensitive) != 0) return std::nullopt;
    return stored;
}

PickerFolderNameLookup::PickerFolderNameLookup(BackgroundRunner runner, Found onFound)
    : calls_(&guard_, std::move(runner)), onFound_(std::move(onFound)) {}

void PickerFolderNameLookup::lookUp(const QStringList& folders) {
    if (folders.isEmpty()) return;
    calls_.run<QHash<QString, QString>>(
        [folders, alive = calls_.aliveFlag()](std::stop_token stop) {
            QHash<QString, QString> names;
            for (const QString& folder : folders) {
                // Leaving the loop keeps the names found so far in the result.
                if (stop.stop_requested() || !alive->load()) break;
                if (const std::optional<QString> name = folderNameOnDisk(folder)) names.insert(folder.toLower(), *name);
            }
            return names;
        },
        [this](const QHash<QString, QString>& names) {
            if (!names.isEmpty() && onFound_) onFound_(names);
        });
}

}  // namespace vlx
