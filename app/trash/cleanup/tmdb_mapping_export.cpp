/*
 * Builds the CSV export of shows without a TMDB id and the texts shown around it. The CSV is put
 * together in memory as one string, encoded as UTF-8 and handed over whole for writing. The count
 * wording is shared by the summary and the saved notice, so both agree on "1 show" and "2 shows".
 */
#include "app/trash/cleanup/tmdb_mapping_export.h"

#include "app/file_changes/journalled/journalled_partial_file.h"
#include "app/file_changes/track_record_export.h"

namespace vlx {
namespace {

QString tmdbShowsCount(std::size_t count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" show") : QStringLiteral(" shows"));
}

}  // namespace

QString tmdbMappingExportFileName(const QDate& today) {
    return QStringLiteral("vlx-tmdb-mapping-") + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

QByteArray tmdbMappingCsv(const std::vector<SeriesWithoutTmdbEntry>& shows) {
    QString text = QStringLiteral("\uFEFFtvdb_id,series_name,year,thetvdb_url\r\n");
    for (const SeriesWithoutTmdbEntry& show : shows) {
        // Name and address are free text and go through `safeCsvCell`; id and year are plain
        // numbers. A missing year leaves two commas side by side, which keeps the address in the
        // fourth column.
        text += QString::number(show.seriesId) + u',' + safeCsvCell(show.name) + u',' +
                (show.year ? QString::number(*show.year) : QString()) + u',' + safeCsvCell(show.pageAddress) +
                QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

Result<void> writeTmdbMappingExport(LibraryDatabase& database, const std::vector<SeriesWithoutTmdbEntry>& shows,
                                    const QString& path) {
    return writeUserChosenFile(database, path, tmdbMappingCsv(shows));
}

QString tmdbMappingSummary(const SeriesWithoutTmdbList& list) {
    // With 3 entries and 2 unchecked this gives "3 shows with no TMDB id on TheTVDB. 2 not checked
    // yet; …", ended by the final full stop.
    QString text = tmdbShowsCount(list.entries.size()) + QStringLiteral(" with no TMDB id on TheTVDB");
    if (list.notCheckedYet > 0) {
        text += QStringLiteral(". ") + QString::number(list.notCheckedYet) +
                QStringLiteral(" not checked yet; they are read the next time VLX looks the show up");
    }
    return text + u'.';
}

QString tmdbMappingEmptyText(const SeriesWithoutTmdbList& list) {
    // `entries` is not looked at, so call this when it is empty. Unchecked shows count as matched
    // shows here, even when none has been checked.
    return list.withTmdbId > 0 || list.notCheckedYet > 0
               ? QStringLiteral("Every show checked so far has a TMDB id on TheTVDB.")
               : QStringLiteral("No matched shows in the library yet.");
}

QString tmdbMappingSavedTitle(std::size_t count) {
    return QStringLiteral("Saved ") + tmdbShowsCount(count);
}

}  // namespace vlx
