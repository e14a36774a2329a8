#pragma once

#include "app/catalog/names/parsed_context.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/match_audit/match_issue.h"
#include "app/servers/server_records.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace vlx {
class SettingsStore;
}

namespace vlx::match_audit {

// What a matched file's standard name is made of, in the naming form of
// the settings.
struct SuggestedNameFacts {
    QString title;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QString> episodeTitle;
    std::optional<QString> year;
    QString extension;  // with its dot
    MediaKind kind = MediaKind::TV;
    QString format;
    QString platform;
    QString wordCapitalization;
};
// The naming area's standard file name of those facts ("" when none).
using MatchedFileNamer = std::function<QString(const SuggestedNameFacts&)>;

// The naming settings that shape the match scan's suggested file names,
// read once per scan, and the namer; without a namer no name is suggested.
struct ScanContext {
    QString format = QStringLiteral("Scene");
    QString platform = QStringLiteral("Plex");
    QString wordCapitalization = QStringLiteral("as_matched");
    MatchedFileNamer nameFile;
};
// "format" (default "Scene"), "platform" and "word_capitalization" of the
// settings.
ScanContext readScanContext(const SettingsStore& settings, MatchedFileNamer nameFile);

// Lower case, "&" read as " and ", every character but Unicode letters and
// numbers removed.
QString looseTitleKey(const QString& title);
// Both keys equal, or one holds the other.
bool titlesAgreeLoosely(const QString& a, const QString& b);

// The (season, episode) pairs a server gives for one file.
using EpisodePairs = QSet<std::pair<int, int>>;

// The server's and the library's view of one film: a finding with its kind,
// or nothing when the two agree.
std::optional<ServerMatchFinding> compareFilm(const ScanContext& context, const LibraryMovie& row,
                                              const servers::ServerMediaItem& item);
// The same for an episode; `pairs` are every (season, episode) the server
// gives for the file, so that a file of two episodes is not a mismatch. The
// finding carries the server's show ids, never the episode's own.
std::optional<ServerMatchFinding> compareEpisode(const ScanContext& context, const LibraryEpisode& row,
                                                 const servers::ServerMediaItem& item, const EpisodePairs& pairs);
// The finding of a pair that agrees: the path, the server type and the
// library's path, no kind.
ServerMatchFinding agreeingFinding(const servers::ServerMediaItem& item, const QString& libraryPath);

}  // namespace vlx::match_audit
