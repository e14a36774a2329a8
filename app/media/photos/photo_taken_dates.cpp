/*
 * Works out when a photo or home video was taken and fills that date into the library. For a photo
 * the embedded EXIF date wins, then a date in the file name, then the file's modification time.
 * The backfill walks the rows page by page in two passes: one fills empty dates, the other sets
 * the dates of HEIF photos again until a setting marks that as done. Both heed the stop token and
 * the pause gate, and throw when the database fails.
 */
#include "app/media/photos/photo_taken_dates.h"

#include "app/catalog/names/filename_date.h"
#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/sql_value.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/media/photos/photo_exif.h"
#include "app/media/photos/picture_facts.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>


#include <vector>

namespace vlx {
namespace {

constexpr qint64 kExifPrefix = 131072;
// 64 MiB; a HEIF file of exactly this size is still read.
constexpr qint64 kLargestHeifRead = 64LL * 1024 * 1024;

std::optional<QDateTime> modifiedTime(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? std::optional(modified) : std::nullopt;
}

std::optional<QDateTime> nameDate(const QString& path) {
    // Just the last part of the path is parsed, so a date in a folder's name does not count.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (const auto stamp = parseFilenameDate(path.mid(cut + 1))) return stamp->dateTime;
    return std::nullopt;
}

// The date writes of one page, applied where the column is still empty.
struct DatedRow {
    qint64 id = 0;
    QDateTime taken;
};

// Writes the rows in one transaction and stops at the first error. The pages are read in a
// separate database run, so with `onlyWhereEmpty` a date that arrived in between is kept; without
// it the old date is overwritten.
DbResult<void> writeDates(LibraryDatabase& database, const std::vector<DatedRow>& rows, bool onlyWhereEmpty) {
    if (rows.empty()) return {};
    const QByteArray sql = onlyWhereEmpty
                               ? "UPDATE library_media_items SET date_taken = ? WHERE id = ? AND date_taken IS NULL"
                               : "UPDATE library_media_items SET date_taken = ? WHERE id = ?";
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            const std::vector<TableChange> changes{TableChange{QStringLiteral("library_media_items")}};
            for (const DatedRow& row : rows) {
                if (auto written = session.write(sql, {toSqlValue(row.taken), row.id}, changes); !written)
                    return tl::make_unexpected(written.error());
            }
            return {};
        });
    });
}

}  // namespace

std::optional<QDateTime> exifTakenDate(const QString& path) {
    QFile file(path);
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("PhotoTakenDate: %1 — %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Shows that the file yields any bytes at all; an empty one ends here. The file is closed
    // before the readers below open it by path.
    const QByteArray prefix = file.read(kExifPrefix);
    if (prefix.isEmpty()) return std::nullopt;
    file.close();
    // The format found in the file decides, not the extension, so a HEIF photo named ".jpg" is
    // still read as HEIF.
    const QString format = readPictureFacts(path).format;
    if (format != QStringLiteral("jpeg") && format != QStringLiteral("heif")) return std::nullopt;
    // A HEIF photo's metadata may lie anywhere in the file.
    if (format == QStringLiteral("heif") && QFileInfo(path).size() > kLargestHeifRead) return std::nullopt;
    const std::optional<QByteArray> block = readExif(path, format);
    if (!block) return std::nullopt;
    return takenDateFromExif(*block);
}

std::optional<QDateTime> takenDateOfPhoto(const QString& path) {
    // Needed because the name alone could give a date to a file that is gone.
    if (!QFileInfo::exists(path)) return std::nullopt;
    if (const auto embedded = exifTakenDate(path)) return embedded;
    if (const auto named = nameDate(path)) return named;
    return modifiedTime(path);
}

// Skips embedded metadata. The name is tried without checking that the file is there; the
// modification time needs the file.
std::optional<QDateTime> homeVideoFallbackDate(const QString& path) {
    if (const auto named = nameDate(path)) return named;
    return modifiedTime(path);
}

PhotoDateBackfill::PhotoDateBackfill(LibraryDatabase& database, SettingsStore& settings, BackgroundWorkGate& gate)
    : database_(database), settings_(settings), gate_(gate) {}

PhotoDateCounts PhotoDateBackfill::backfillMissingDates(std::stop_token stop) {
    PhotoDateCounts counts;
    for (const QString& kind : {QStringLiteral("Image"), QStringLiteral("HomeVideo")}) {
        const bool photos = kind == QStringLiteral("Image");
        // The cursor moves past the last id of each page. Rows that could not be dated stay empty,
        // and without the cursor they would come back again and again.
        for (qint64 cursor = 0; !stop.stop_requested();) {
            auto page = database_.run(
                [&](DbSession& session) { return photosWithoutTakenDatePage(session, cursor, kind); });
            if (!page) throw std::runtime_error(page.error().message.toStdString());
            if (page->empty()) break;
            std::vector<DatedRow> dated;
            for (const LibraryMediaItem& row : *page) {
                // Leaves only the row loop: the dates found so far in this page are still written
                // below.
                if (!gate_.waitIfPaused(stop)) break;
                std::optional<QDateTime> taken;
                if (photos) {
                    taken = takenDateOfPhoto(row.filePath);
                    if (taken) ++counts.dated;
                } else if (const auto named = nameDate(row.filePath)) {
                    taken = named;
                    ++counts.dated;
                } else if ((taken = homeVideoFallbackDate(row.filePath))) {
                    ++counts.datedFromFileTime;
                }
                // Nothing is written for such a row, so its date stays empty and a later run can
                // try it again.
                if (!taken) {
                    ++counts.unreadable;
                    continue;
                }
                dated.push_back(DatedRow{row.id, *taken});
            }
            if (auto written = writeDates(database_, dated, true); !written)
                throw std::runtime_error(written.error().message.toStdString());
            cursor = page->back().id;
        }
    }
    if (counts.dated + counts.datedFromFileTime + counts.unreadable > 0) {
        qInfo().noquote() << QStringLiteral("PhotoDateBackfill: %1 from EXIF, %2 from the file date, %3 unreadable")
                                 .arg(counts.dated)
                                 .arg(counts.datedFromFileTime)
                                 .arg(counts.unreadable);
    }
    return counts;
}

int PhotoDateBackfill::redateHeifPhotos(std::stop_token stop) {
    // A missing setting counts as not done, so the pass runs.
    if (settings_.getBool(kHeifRedatedKey).value_or(false)) return 0;
    int redated = 0;
    int unreadable = 0;
    // Becomes true only on reaching an empty page; a pass that was stopped leaves it false.
    bool finished = false;
    for (qint64 cursor = 0; !stop.stop_requested();) {
        auto page = database_.run([&](DbSession& session) {
            return selectWhere<LibraryMediaItems>(session,
                                                  "WHERE media_type = 'Image' AND LOWER(extension) IN ('.heic', "
                                                  "'.heif') AND id > ? ORDER BY id LIMIT 200",
                                                  {cursor});
        });
        if (!page) throw std::runtime_error(page.error().message.toStdString());
        if (page->empty()) {
            finished = true;
            break;
        }
        std::vector<DatedRow> changed;
        for (const LibraryMediaItem& row : *page) {
            if (!gate_.waitIfPaused(stop)) break;
            // The name and the file time serve as fallbacks here too, so the new date need not
            // come from EXIF.
            const std::optional<QDateTime> taken = takenDateOfPhoto(row.filePath);
            if (!taken) {
                ++unreadable;
                continue;
            }
            // Compared in whole seconds since the epoch, so 12:00:00.000 and 12:00:00.450 count as
            // equal and the row is not written again.
            if (row.dateTaken && row.dateTaken->toSecsSinceEpoch() == taken->toSecsSinceEpoch()) continue;
            changed.push_back(DatedRow{row.id, *taken});
        }
        if (auto written = writeDates(database_, changed, false); !written)
            throw std::runtime_error(written.error().message.toStdString());
        // Counted after the write, so the total covers dates that were really stored.
        redated += int(changed.size());
        cursor = page->back().id;
    }
    // One unreadable photo is enough to keep the mark from being set. The next run then goes
    // through all HEIF rows again, but writes just those whose date differs.
    if (finished && unreadable == 0) (void)settings_.setBool(kHeifRedatedKey, true);  // retried when not written
    if (redated > 0) qInfo().noquote() << QStringLiteral("PhotoDateBackfill: %1 HEIC photo(s) dated from EXIF").arg(redated);
    return redated;
}

// The filling pass goes first, so HEIF photos it has just dated are normally found equal in the
// second. An exception from the first keeps the second from running.
void PhotoDateBackfill::runPhotoDateBackfill(std::stop_token stop) {
    backfillMissingDates(stop);
    redateHeifPhotos(stop);
}

}  // namespace vlx
