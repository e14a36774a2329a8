/*
 * Keeps the subtitle columns of the library's episode and film rows in step with subtitles being
 * approved, rejected or restored. Each operation finds the video's row by its file path and
 * updates that one row; a video without a row is a success with no change. For a rejection that
 * can be undone, noteRowNamingRejected saves what the row said, and relinkAfterRejectionUndone
 * reads it back from the same details.
 */
#include "app/subtitles/files/review/review_library_links.h"

#include "app/db/library_database.h"
#include "app/subtitles/files/sidecar_discovery.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

const QByteArray kSubtitleLinkedTables[] = {QByteArray("library_episodes"), QByteArray("library_movies")};

// The table whose row holds this video: episodes first, then films; none
// when neither has it.
DbResult<std::optional<QByteArray>> tableOfVideo(DbSession& session, const QString& videoPath) {
    for (const QByteArray& table : kSubtitleLinkedTables) {
        // The table name is joined into the SQL because a name cannot be bound as a parameter; it
        // comes only from the fixed list above. The path is bound.
        auto found = session.queryValue("SELECT id FROM " + table + " WHERE file_path = ? ORDER BY id LIMIT 1",
                                        {videoPath});
        if (!found) return tl::make_unexpected(found.error());
        if (*found) return table;
    }
    return std::optional<QByteArray>{};
}

// The key is shared by the function that writes the details and the one that reads them, so both
// must change together.
constexpr const char* kRowNamedItKey = "libraryRowNamedIt";

SqlValue optionalSqlText(const std::optional<QString>& text) { return text ? SqlValue{*text} : SqlValue{}; }

// The video's row records the subtitle; with `condition`, only where it holds.
DbResult<void> linkSubtitle(LibraryDatabase& database, const QString& videoPath, const std::optional<QString>& language,
                            const QString& subtitlePath, const QByteArray& condition) {
    return database.run([&](DbSession& session) -> DbResult<void> {
        auto table = tableOfVideo(session, videoPath);
        if (!table) return tl::make_unexpected(table.error());
        if (!*table) return {};
        // The inner select repeats the lookup's order and limit, so when several rows hold the
        // same path only the one with the lowest id changes. The condition is appended outside
        // that select and therefore tests the chosen row; it has to begin with " AND".
        return session.execute("UPDATE " + **table +
                                   " SET has_subtitle = 1, subtitle_language = ?, subtitle_path = ? WHERE id = "
                                   "(SELECT id FROM " +
                                   **table + " WHERE file_path = ? ORDER BY id LIMIT 1)" + condition,
                               {optionalSqlText(language), subtitlePath, videoPath},
                               {TableChange{QString::fromLatin1(**table)}});
    });
}

}  // namespace

DbResult<void> linkApprovedSubtitle(LibraryDatabase& database, const QString& videoPath,
                                    const std::optional<QString>& language, const QString& subtitlePath) {
    return linkSubtitle(database, videoPath, language, subtitlePath, {});
}

DbResult<void> linkSubtitleWhereNone(LibraryDatabase& database, const QString& videoPath,
                                     const std::optional<QString>& language, const QString& subtitlePath) {
    // NULL and empty text both count as no subtitle. A row that already names one is left as it
    // is.
    return linkSubtitle(database, videoPath, language, subtitlePath,
                        " AND (subtitle_path IS NULL OR subtitle_path = '')");
}

DbResult<void> relinkAfterReject(LibraryDatabase& database, const QString& videoPath, const QString& removedPath) {
    // The replacement is the first listed sidecar other than the removed one, which may still be
    // in the listing. The disk is read before the database work starts. Both paths are cleaned, so
    // "a//b.srt" and "a/b.srt" count as the same file.
    std::optional<FoundSidecar> other;
    const QString removed = QDir::cleanPath(removedPath);
    for (const FoundSidecar& sidecar : listSidecarsSync(videoPath)) {
        if (QDir::cleanPath(sidecar.path) != removed) {
            other = sidecar;
            break;
        }
    }
    return database.run([&](DbSession& session) -> DbResult<void> {
        auto table = tableOfVideo(session, videoPath);
        if (!table) return tl::make_unexpected(table.error());
        if (!*table) return {};
        // The last condition leaves a row alone when it names some other subtitle. When another
        // sidecar was found the row moves to it; otherwise has_subtitle becomes 0 and the language
        // and path are emptied.
        return session.execute(
            "UPDATE " + **table +
                " SET has_subtitle = ?, subtitle_language = ?, subtitle_path = ? WHERE id = (SELECT id FROM " +
                **table + " WHERE file_path = ? ORDER BY id LIMIT 1) AND subtitle_path = ?",
            {qint64(other ? 1 : 0), other ? optionalSqlText(other->language) : SqlValue{},
             other ? SqlValue{other->path} : SqlValue{}, videoPath, removedPath},
            {TableChange{QString::fromLatin1(**table)}});
    });
}

DbResult<void> relinkAfterUndo(LibraryDatabase& database, const QString& removedPath) {
    // The videos are collected first and relinked after this run has ended, since
    // relinkAfterReject starts a run of its own for each.
    auto videos = database.run([&](DbSession& session) -> DbResult<QStringList> {
        QStringList found;
        for (const QByteArray& table : kSubtitleLinkedTables) {
            auto read = session.query("SELECT file_path FROM " + table + " WHERE subtitle_path = ? ORDER BY id",
                                      {removedPath}, [&](const ResultRow& row) {
                                          found << row.text(0);
                                          return true;
                                      });
            if (!read) return tl::make_unexpected(read.error());
        }
        return found;
    });
    if (!videos) return tl::make_unexpected(videos.error());
    for (const QString& video : *videos) {
        // Stops at the first failure; videos relinked before it keep their new link.
        if (auto relinked = relinkAfterReject(database, video, removedPath); !relinked) return relinked;
    }
    return {};
}

DbResult<void> noteRowNamingRejected(LibraryDatabase& database, const QString& videoPath,
                                     const QString& subtitlePath, nlohmann::ordered_json& details) {
    // Has to run while the row still names the subtitle, so before relinkAfterReject: the query
    // matches on subtitle_path, and without a match the details stay unchanged.
    return database.run([&](DbSession& session) -> DbResult<void> {
        auto table = tableOfVideo(session, videoPath);
        if (!table) return tl::make_unexpected(table.error());
        if (!*table) return {};
        return session.query("SELECT subtitle_language FROM " + **table + " WHERE id = (SELECT id FROM " + **table +
                                 " WHERE file_path = ? ORDER BY id LIMIT 1) AND subtitle_path = ?",
                             {videoPath, subtitlePath}, [&](const ResultRow& row) {
                                 nlohmann::ordered_json named{{"videoPath", videoPath.toStdString()}};
                                 // A missing language is stored as JSON null, which the reader
                                 // below takes as no language because it is not a string.
                                 named["language"] = row.isNull(0) ? nlohmann::ordered_json()
                                                                   : nlohmann::ordered_json(row.text(0).toStdString());
                                 details[kRowNamedItKey] = std::move(named);
                                 return false;
                             });
    });
}

DbResult<void> relinkAfterRejectionUndone(LibraryDatabase& database, const QString& details,
                                          const QString& restoredPath) {
    const auto parsed = nlohmann::json::parse(details.toStdString(), nullptr, false);
    // Details that are not valid JSON, or that carry no note, mean the row did not name the
    // subtitle, as far as is known, so there is nothing to restore and the result is success.
    if (!parsed.is_object() || !parsed.contains(kRowNamedItKey)) return {};
    const auto& named = parsed[kRowNamedItKey];
    if (!named.is_object() || !named.contains("videoPath") || !named["videoPath"].is_string()) return {};
    const QString video = QString::fromStdString(named["videoPath"].get<std::string>());
    std::optional<QString> language;
    if (named.contains("language") && named["language"].is_string()) {
        language = QString::fromStdString(named["language"].get<std::string>());
    }
    // Links without a condition, so a sidecar that took the place after the rejection is replaced.
    // The path is the restored one, which may differ from the path before the rejection.
    return linkApprovedSubtitle(database, video, language, restoredPath);
}

}  // namespace vlx
