/*
 * Looks for subtitle files beside library videos that have none recorded and writes the finds to
 * the database, page by page in id order. runSubtitleSweep builds one SubtitleSweep and drives it
 * either through both tables or, with a budget, from the position kept in the settings. Both ways
 * go through sweepPage, which reads rows, lists their folders, picks files and writes the
 * markings. Reading and writing are separate database calls with the disk work between them, so
 * the update checks again that the row is unchanged. Counts and folder listings last for the whole
 * run.
 */
#include "app/subtitles/files/subtitle_sweep.h"

#include "app/catalog/scan/scan_file_system.h"
#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/subtitles/files/sidecar_discovery.h"

#include <QHash>

#include <stdexcept>

namespace vlx {
namespace {

constexpr int kPageRows = 250;
const QString kPhaseKey = QStringLiteral("vlx_subtitle_sweep_phase");
const QString kAfterIdKey = QStringLiteral("vlx_subtitle_sweep_after_id");

enum class SweepPhase { episodes, movies };

// A table name cannot be bound as a query parameter, so it is spliced into the SQL; it comes from
// these two literals only.
QByteArray tableOf(SweepPhase phase) {
    return phase == SweepPhase::episodes ? QByteArrayLiteral("library_episodes") : QByteArrayLiteral("library_movies");
}

struct SweepRow {
    qint64 id = 0;
    QString filePath;
};

struct Marking {
    qint64 id = 0;
    QString filePath;
    QString subtitlePath;
    std::optional<QString> language;
};

DbResult<std::vector<SweepRow>> readPage(LibraryDatabase& database, SweepPhase phase, qint64 afterId, int rows) {
    return database.run([&](DbSession& session) -> DbResult<std::vector<SweepRow>> {
        std::vector<SweepRow> page;
        // Paging goes by the last id, not by an offset: marked rows drop out of the `subtitle_path
        // IS NULL` set, and an offset into the shrunken set would skip rows not yet looked at.
        auto read = session.query("SELECT id, file_path FROM " + tableOf(phase) +
                                      " WHERE subtitle_path IS NULL AND id > ? ORDER BY id LIMIT ?",
                                  {afterId, qint64(rows)}, [&](const ResultRow& row) {
                                      page.push_back({row.integer(0), row.text(1)});
                                      return true;
                                  });
        if (!read) return tl::make_unexpected(read.error());
        return page;
    });
}

DbResult<qint64> writeMarkings(LibraryDatabase& database, SweepPhase phase, const std::vector<Marking>& markings) {
    return database.run([&](DbSession& session) -> DbResult<qint64> {
        return session.transaction([&]() -> DbResult<qint64> {
            qint64 marked = 0;
            for (const Marking& marking : markings) {
                // The row may have moved or been given a subtitle since its page was read.
                auto changed = session.write("UPDATE " + tableOf(phase) +
                                                 " SET has_subtitle = 1, subtitle_language = ?, subtitle_path = ?"
                                                 " WHERE id = ? AND file_path = ? AND subtitle_path IS NULL",
                                             {marking.language ? SqlValue(*marking.language) : SqlValue(),
                                              marking.subtitlePath, marking.id, marking.filePath},
                                             {{QString::fromLatin1(tableOf(phase)), TableChangeKind::Update}});
                if (!changed) return tl::make_unexpected(changed.error());
                marked += *changed;
            }
            return marked;
        });
    });
}

// One run's folder listings: each folder is read once, and a folder that
// cannot be read counts as empty.
class FolderListings {
public:
    // The reference points into the hash and is good only until the next call, whose insert may
    // move the entries. An empty listing is remembered too, so an unreadable folder is not tried
    // again during the run.
    const QStringList& filesIn(const QString& folder) {
        auto known = listings_.constFind(folder);
        if (known != listings_.cend()) return known.value();
        QStringList names;
        if (auto listed = localFileSystem().listFolder(folder)) {
            for (const FsEntry& entry : *listed) {
                if (entry.type == FsEntryType::file) names << entry.name;
            }
        }
        return listings_.insert(folder, names).value();
    }

private:
    QHash<QString, QStringList> listings_;
};

class SubtitleSweep {
public:
    SubtitleSweep(LibraryDatabase& database, std::stop_token stop) : database_(database), stop_(std::move(stop)) {}

    // Looks at one page; its number of rows, or the database's failure.
    DbResult<int> sweepPage(SweepPhase phase, qint64& afterId, int rows) {
        auto page = readPage(database_, phase, afterId, rows);
        if (!page) return tl::make_unexpected(page.error());
        std::vector<Marking> markings;
        for (const SweepRow& row : *page) {
            // "/tv/a/e1.mkv" splits into "/tv/a" and "e1.mkv". For a file directly under the root
            // the folder part is empty, so "/" is listed instead, and the joined path still comes
            // out right. A path without a slash is skipped but counts as scanned.
            const qsizetype slash = row.filePath.lastIndexOf(QLatin1Char('/'));
            if (slash < 0) continue;
            const QString folder = row.filePath.left(slash);
            const QStringList& names = folders_.filesIn(folder.isEmpty() ? QStringLiteral("/") : folder);
            if (names.isEmpty()) continue;
            if (auto chosen = chooseSweepSubtitle(row.filePath.mid(slash + 1), names)) {
                markings.push_back(
                    {row.id, row.filePath, folder + QLatin1Char('/') + chosen->fileName, chosen->language});
            }
        }
        if (!markings.empty()) {
            auto marked = writeMarkings(database_, phase, markings);
            if (!marked) return tl::make_unexpected(marked.error());
            result_.marked += *marked;
        }
        // Reached only once the page's markings are written, so a failed write leaves both
        // `afterId` and the scanned count as they were. An empty page keeps the old id.
        result_.scanned += qint64(page->size());
        if (!page->empty()) afterId = page->back().id;
        return int(page->size());
    }

    // Every row of one table, page after page.
    DbResult<void> sweepTable(SweepPhase phase) {
        qint64 afterId = 0;
        while (!stop_.stop_requested()) {
            auto rows = sweepPage(phase, afterId, kPageRows);
            if (!rows) return tl::make_unexpected(rows.error());
            // A table of exactly 500 open rows takes three reads, 250, 250 and 0, because a full
            // page cannot tell whether more follow.
            if (*rows < kPageRows) break;
        }
        return {};
    }

    bool stopRequested() const { return stop_.stop_requested(); }
    const SubtitleSweepResult& result() const { return result_; }

private:
    LibraryDatabase& database_;
    std::stop_token stop_;
    FolderListings folders_;
    SubtitleSweepResult result_;
};

// A stop is no error here: the loop in sweepTable checks it before each page, so the films then
// end at once and the counts so far are returned.
DbResult<SubtitleSweepResult> sweepEverything(SubtitleSweep& sweep) {
    for (SweepPhase phase : {SweepPhase::episodes, SweepPhase::movies}) {
        if (auto swept = sweep.sweepTable(phase); !swept) return tl::make_unexpected(swept.error());
    }
    return sweep.result();
}

DbResult<SubtitleSweepResult> sweepWithin(SubtitleSweep& sweep, SettingsStore& settings, int budget) {
    // A missing or different value starts with the episodes.
    SweepPhase phase = settings.getString(kPhaseKey).value_or(QString()) == QLatin1String("movies")
                           ? SweepPhase::movies
                           : SweepPhase::episodes;
    qint64 afterId = settings.getInt(kAfterIdKey).value_or(0);
    while (sweep.result().scanned < budget && !sweep.stopRequested()) {
        // The last page shrinks to what is left of the budget: 600 rows are asked for as 250, 250
        // and 100. The loop condition keeps this at 1 or more.
        const int asked = int(std::min<qint64>(kPageRows, budget - sweep.result().scanned));
        auto rows = sweep.sweepPage(phase, afterId, asked);
        if (!rows) return tl::make_unexpected(rows.error());
        // Comparing with `asked`, not kPageRows, keeps a page shortened by the budget from passing
        // for the table's end. If the budget runs out exactly there, the next run reads an empty
        // page and moves on.
        if (*rows == asked) continue;
        // A short page ends the table: the episodes hand over to the films in
        // this run, the films back to the episodes for the next one.
        afterId = 0;
        // Stopping after the films keeps a small library from being swept again and again until
        // the budget is used up.
        if (phase == SweepPhase::movies) {
            phase = SweepPhase::episodes;
            break;
        }
        phase = SweepPhase::movies;
    }
    // Both keys in one write: a later run never reads a phase with another phase's last id.
    SettingsChanges progress;
    progress.setString(kPhaseKey, phase == SweepPhase::movies ? QStringLiteral("movies") : QStringLiteral("episodes"))
        .setInt(kAfterIdKey, afterId);
    settings.apply(progress);
    return sweep.result();
}

}  // namespace

DbResult<SubtitleSweepResult> runSubtitleSweep(LibraryDatabase& database, SettingsStore& settings,
                                               std::optional<int> budget, std::stop_token stop) {
    SubtitleSweep sweep(database, std::move(stop));
    // Tests whether a budget is present, not its value: a budget of 0 looks at no rows but still
    // takes the path that stores progress.
    return budget ? sweepWithin(sweep, settings, *budget) : sweepEverything(sweep);
}

// The database is asked for at each run, not when the body is built. `settings` is held by
// reference and must outlive the body.
MaintenanceJob::Body subtitleSweepJobBody(std::function<LibraryDatabase&()> database, SettingsStore& settings) {
    return [database = std::move(database), &settings](std::stop_token stop) -> std::optional<qint64> {
        auto swept = runSubtitleSweep(database(), settings, 1000, std::move(stop));
        if (!swept) throw std::runtime_error(swept.error().message.toStdString());
        // The library's rows show what it marked; the run reports no count.
        return std::optional<qint64>();
    };
}

}  // namespace vlx
