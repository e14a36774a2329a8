/*
 * Walks a folder tree with a stack of folders still to list, stopping at the first video file or
 * the first error, both of which answer true.
 */
#include "app/catalog/scan/folder_video_check.h"

#include <QFile>
#include <QSet>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace vlx {

namespace {

constexpr int kDeepestListedLevel = 3;

bool hasVideoExtension(const std::filesystem::path& path) {
    static const QSet<QString> kVideoExtensions = {
        QStringLiteral(".mkv"), QStringLiteral(".mp4"),  QStringLiteral(".m4v"), QStringLiteral(".avi"),
        QStringLiteral(".mov"), QStringLiteral(".wmv"),  QStringLiteral(".ts"),  QStringLiteral(".m2ts"),
        QStringLiteral(".mts"), QStringLiteral(".webm"), QStringLiteral(".mpg"), QStringLiteral(".mpeg"),
        QStringLiteral(".flv"), QStringLiteral(".vob"),  QStringLiteral(".iso")};
    return kVideoExtensions.contains(QFile::decodeName(path.extension().native().c_str()).toLower());
}

}  // namespace

bool folderContainsVideo(const QString& folderPath) {
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::path, int>> pending{{fs::path(QFile::encodeName(folderPath).toStdString()), 0}};
    while (!pending.empty()) {
        // This is a copy, so it outlives the pop. The given folder has depth 0, and folders at
        // depth 3 are still listed but add none of their own.
        const auto [folder, depth] = pending.back();
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator entries(folder, error);
        if (error) return true;
        for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
            if (error) return true;
            // Reads the entry itself and not a link's target, so a link is neither file nor folder
            // here and cannot lead the walk in a circle.
            const fs::file_status status = entries->symlink_status(error);
            if (error) return true;
            if (fs::is_regular_file(status) && hasVideoExtension(entries->path())) return true;
            if (fs::is_directory(status) && depth < kDeepestListedLevel)
                pending.emplace_back(entries->path(), depth + 1);
        }
        // A failed increment turns the iterator into the end one, which leaves the loop before the
        // test inside it can run.
        if (error) return true;
    }
    return false;
}

}  // namespace vlx
