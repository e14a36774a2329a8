#pragma once

#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/scan_context.h"
#include "app/catalog/scan/tree_walk.h"

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace vlx {

struct FileFacts;

// Decides for one file of a root scan whether it belongs in the library and
// as what (a Home media item, a TV episode or a film), whether it is already
// indexed, and whether its row moves between the TV and film tables; queues
// the new rows and reports the file's progress. Errors of one file are logged
// and never end the walk. Safe to call from several workers at once.
class FileIndexer {
public:
    explicit FileIndexer(ScanContext& context) : context_(context) {}

    void indexOneFile(const WalkedFile& file);

private:
    // Whether a folder of the file's folder chain is named like a season or a
    // film folder; worked out once per folder.
    struct FolderVerdicts {
        bool season = false;
        bool film = false;
    };
    FolderVerdicts folderVerdictsOf(const ScannedFile& file);
    FolderVerdicts verdictsOfFolder(const QString& folder);
    // Yields whether progress is to be reported.
    Result<bool> indexMediaFile(const ScannedFile& file, bool isVideo);
    Result<int> writeHomeMediaItem(const ScannedFile& file, const std::optional<QString>& note,
                                                  bool libraryRowCheck);
    MediaKind verifiedKind(const QString& showName, MediaKind kind, bool skipFilmSearch, bool skipSeriesSearch);

    ScanContext& context_;
    std::unordered_map<QString, FolderVerdicts> folderVerdicts_;  // guarded by context_.mutex
};

// The stored size equals the file's, and the stored date (when there is one)
// lies less than 2 s from the file's.
bool isUnchangedSinceIndexed(const ExistingRowSnapshot& snapshot, const FileFacts& facts);

// The name of the indexed series whose folder holds the path, or whose name
// matches the show name; nothing otherwise.
std::optional<QString> findCanonicalShowName(const QString& showName, const QString& path,
                                             const std::vector<IndexedSeriesName>& series);

// The text without " - E12"-like suffixes, trimmed, in lower case.
QString stripEpisodeSuffix(const QString& text);

// Named like a phone or camera recording, and without a season and episode marker.
bool isCameraNamed(const QString& fileName);
// Whether a folder of the path's folder chain is named like a season or like a film folder.
bool pathHasSeasonFolder(const QString& path);
bool pathHasFilmFolder(const QString& path);

}  // namespace vlx
