#include "app/backups/library/backup_manifest.h"

#include "app/backups/library/backup_folder_listing.h"
#include "app/backups/library/backup_payload.h"
#include "app/backups/library/library_export_document.h"
#include "app/catalog/names/multi_episode_files.h"
#include "app/db/db_session.h"
#include "app/db/result_row.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QDir>
#include <QFile>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

QString identityText(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

bool usablePath(const QString& path) {
    if (path.contains(QChar(0)) || path.contains(QLatin1String("../")) || path.contains(QLatin1String("..\\"))) {
        return false;
    }
    const QString once = QDir::cleanPath(path);
    return QDir::cleanPath(once) == once;
}

qint64 countNew(const QSet<QString>& from, const QSet<QString>& against) {
    qint64 count = 0;
    for (const QString& identity : from) {
        if (!against.contains(identity)) ++count;
    }
    return count;
}

}  // namespace

std::optional<BackupIdentitySets> readPreviousBackupSets(const QString& previousFolder,
                                                         const std::optional<QString>& recoveryKey) {
    const auto logged = [](const QString& error) {
        qWarning().noquote() << QStringLiteral("Backup diff: the previous backup could not be read: %1").arg(error);
        return std::nullopt;
    };
    if (!usablePath(previousFolder)) return std::nullopt;
    const auto exportFile = findExportFile(previousFolder);
    if (!exportFile) return std::nullopt;
    const bool hasKey = recoveryKey && !recoveryKey->isEmpty();
    if (exportFile->encrypted && !hasKey) return std::nullopt;
    QFile file(exportFile->path);
    if (file.size() > kMaxPreviousBackupBytes) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) return logged(file.errorString());
    QByteArray bytes = file.readAll();
    file.close();
    // Only the three identities are taken, in the one pass that checks the
    // file: a second pass building every entry as a tree made this the
    // slowest part of a backup of a large library.
    static const std::vector<ExportMemberPick> picks{
        {"libraryEpisodes", "filePath"}, {"libraryMovies", "filePath"}, {"indexedSeries", "tmdbId"}};
    BackupIdentitySets sets;
    QSet<QString>* const into[] = {&sets.episodes, &sets.movies, &sets.series};
    auto read = pickBackupMembers(std::move(bytes), exportFile->encrypted ? recoveryKey : std::nullopt, picks,
                                  [&into](std::size_t pick, const Json& value) { into[pick]->insert(identityText(value)); });
    if (!read) return logged(read.error().message);
    return sets;
}

DbResult<LibraryIdentities> readLibraryIdentities(DbSession& session) {
    LibraryIdentities found;
    const auto gather = [&](const QByteArray& sql, QSet<QString>& into, qint64& total) {
        return session.query(sql, {}, [&](const ResultRow& row) {
            ++total;
            into.insert(row.isNull(0) ? QString() : row.text(0));
            return true;
        });
    };
    // A multi-episode file counts every episode it holds, as TV Shows and the
    // Dashboard count them; the set for the difference keeps one path per file.
    const auto episodes = session.query(
        "SELECT file_path, file_name, season, episode FROM library_episodes", {}, [&](const ResultRow& row) {
            const auto number = [&row](int column) {
                return row.isNull(column) ? std::nullopt : std::optional<qint64>(row.integer(column));
            };
            found.totals.episodes += episodeSpanOf(row.text(1), number(2), number(3)).count();
            found.sets.episodes.insert(row.isNull(0) ? QString() : row.text(0));
            return true;
        });
    if (!episodes) return tl::make_unexpected(episodes.error());
    if (auto read = gather("SELECT file_path FROM library_movies", found.sets.movies, found.totals.movies); !read)
        return tl::make_unexpected(read.error());
    if (auto read = gather("SELECT tmdb_id FROM indexed_series", found.sets.series, found.totals.series); !read)
        return tl::make_unexpected(read.error());
    return found;
}

QString compressionRatioText(qint64 originalBytes, qint64 compressedBytes) {
    if (originalBytes < 1) return QStringLiteral("0%");
    const double saved = 100.0 - 100.0 * static_cast<double>(compressedBytes) / static_cast<double>(originalBytes);
    return QString::number(saved, 'f', 1) + QLatin1Char('%');
}

QByteArray backupManifestText(const BackupManifestFacts& facts) {
    Json manifest;
    manifest["createdAt"] = facts.createdAt.toString(Qt::ISODateWithMs).toStdString();
    manifest["backupVersion"] = kBackupManifestVersion;
    manifest["trigger"] = backupTriggerText(facts.trigger).toStdString();
    manifest["totals"] =
        Json{{"episodes", facts.totals.episodes}, {"movies", facts.totals.movies}, {"series", facts.totals.series}};
    manifest["compression"] =
        Json{{"method", "gzip"},
             {"originalBytes", facts.originalBytes},
             {"compressedBytes", facts.compressedBytes},
             {"ratio", compressionRatioText(facts.originalBytes, facts.compressedBytes).toStdString()}};
    manifest["encrypted"] = facts.encrypted;
    manifest["exportFile"] = facts.encrypted ? kEncryptedExportFileName : kPlainExportFileName;
    if (facts.current && facts.previous) {
        const BackupIdentitySets& now = *facts.current;
        const BackupIdentitySets& before = *facts.previous;
        manifest["diff"] = Json{{"episodesAdded", countNew(now.episodes, before.episodes)},
                                {"episodesRemoved", countNew(before.episodes, now.episodes)},
                                {"moviesAdded", countNew(now.movies, before.movies)},
                                {"moviesRemoved", countNew(before.movies, now.movies)},
                                {"seriesAdded", countNew(now.series, before.series)},
                                {"seriesRemoved", countNew(before.series, now.series)},
                                {"totalEpisodes", now.episodes.size()},
                                {"totalMovies", now.movies.size()},
                                {"totalSeries", now.series.size()}};
    }
    if (facts.previousBackupPath) manifest["previousBackupPath"] = facts.previousBackupPath->toStdString();
    if (facts.signature) manifest["signature"] = facts.signature->toStdString();
    return QByteArray::fromStdString(manifest.dump(2));
}

}  // namespace vlx
