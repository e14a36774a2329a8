#pragma once

// Episode rows and chosen names stored the way a test of shows needs them.

#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx::test {

// The rows as the show helpers take them, in order.
inline std::vector<const LibraryEpisode*> pointers(const std::vector<LibraryEpisode>& episodes) {
    std::vector<const LibraryEpisode*> list;
    for (const LibraryEpisode& episode : episodes) list.push_back(&episode);
    return list;
}

// What a test says about one episode row; everything else gets a plain value.
struct EpisodeValues {
    QString path;
    std::optional<QString> showName = std::nullopt;
    std::optional<qint64> tvdb = std::nullopt;
    std::optional<qint64> tmdb = std::nullopt;
    QString status = QStringLiteral("Unknown");
    std::optional<QString> source = std::nullopt;
    std::optional<qint64> confidence = std::nullopt;
    std::optional<QString> notes = std::nullopt;
};

// Stores the rows in one transaction; yields their ids in order, none on failure.
inline std::vector<qint64> addEpisodeRows(LibraryDatabase& database, const std::vector<EpisodeValues>& rows) {
    std::vector<qint64> ids;
    auto done = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const EpisodeValues& values : rows) {
                LibraryEpisode row;
                row.filePath = values.path;
                row.fileName = values.path.section(u'/', -1);
                row.extension = QStringLiteral("mkv");
                row.showName = values.showName;
                row.seriesTvdbId = values.tvdb;
                row.seriesTmdbId = values.tmdb;
                row.matchStatus = values.status;
                row.matchSource = values.source;
                row.matchConfidence = values.confidence;
                row.matchNotes = values.notes;
                auto saved = saveLibraryEpisode(session, row);
                if (!saved) return tl::make_unexpected(saved.error());
                ids.push_back(row.id);
            }
            return {};
        });
    });
    return done ? ids : std::vector<qint64>{};
}

// Stores a chosen name; whether it was stored.
inline bool addChosenNameRow(LibraryDatabase& database, const QString& kind, std::optional<qint64> tvdb,
                             std::optional<qint64> tmdb, const QString& name, const QDateTime& updatedAt,
                             const QString& origin = QStringLiteral("typed"),
                             std::optional<QString> serviceName = std::nullopt) {
    TitleOverridesCompanion companion;
    companion.kind = kind;
    companion.tvdbId = tvdb;
    companion.tmdbId = tmdb;
    companion.name = name;
    companion.origin = origin;
    companion.serviceName = std::move(serviceName);
    companion.updatedAt = updatedAt;
    auto done = database.run([&](DbSession& session) {
        return insertRow(session, TitleOverrides::definition(), TitleOverrides::cells(companion), InsertMode::Plain);
    });
    return done.has_value();
}

}  // namespace vlx::test
