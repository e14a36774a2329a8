/*
 * Turns a list of Track Record entries into the bytes of a CSV or JSON file and hands them to the
 * layer that writes a chosen path. The format picks both the encoder and the file name's
 * extension, and either encoder builds the whole content in memory before any writing starts. In
 * the CSV the text columns pass through the cell guard, while the id and the two times are joined
 * as they are.
 */
#include "app/file_changes/track_record_export.h"

#include "app/core/small_helpers.h"
#include "app/db/tables/conventions.h"
#include "app/file_changes/journalled/journalled_partial_file.h"

#include <nlohmann/json.hpp>

#include <QStringList>

namespace vlx {

namespace {

// Local time, so the same entry exported under another time zone gives a different text.
QString csvTime(const QDateTime& time) {
    return isoDateTimeText(time.toLocalTime());
}

}  // namespace

QString trackRecordExportFileName(const QDate& today, TrackRecordExportFormat format) {
    return QStringLiteral("vlx-track-record-%1.%2")
        .arg(today.toString(QStringLiteral("yyyy-MM-dd")),
             format == TrackRecordExportFormat::Csv ? QStringLiteral("csv") : QStringLiteral("json"));
}

QString safeCsvCell(const QString& text) {
    QString cell = text;
    if (!cell.isEmpty()) {
        const QChar first = cell.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            cell.prepend(u'\'');
    }
    // The apostrophe is already in place here, so it ends up inside the quotes: =SUM(1,2) becomes
    // "'=SUM(1,2)". Inner quotes are doubled before the outer pair is added, or the outer pair
    // would be doubled too.
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

QByteArray trackRecordCsv(const std::vector<TrackRecordEntry>& entries) {
    QString text = QStringLiteral(
        "id,sourceDirectory,originalFileName,newFileName,changeType,source,changedAt,revertedAt,sourcePath,targetPath"
        "\r\n");
    for (const TrackRecordEntry& entry : entries) {
        // The cells must stay in the order of the header's names. An entry that was not reverted
        // still gives an empty cell, so the paths after it keep their columns.
        const QStringList cells = {
            QString::number(entry.id),
            safeCsvCell(entry.sourceDirectory),
            safeCsvCell(entry.originalFileName),
            safeCsvCell(entry.newFileName),
            safeCsvCell(entry.changeType),
            safeCsvCell(entry.source),
            csvTime(entry.changedAt),
            entry.revertedAt ? csvTime(*entry.revertedAt) : QString(),
            safeCsvCell(entry.sourcePath),
            safeCsvCell(entry.targetPath),
        };
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    return withCsvByteOrderMark(text.toUtf8());
}

QByteArray trackRecordJson(const std::vector<TrackRecordEntry>& entries) {
    // The ordered type writes keys in the order they were put in, where the plain one sorts them
    // by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TrackRecordEntry& entry : entries) list.push_back(toJsonMap(entry));
    return QByteArray::fromStdString(list.dump(2));
}

Result<void> writeTrackRecordExport(LibraryDatabase& database, const std::vector<TrackRecordEntry>& entries,
                                    const QString& path, TrackRecordExportFormat format) {
    const QByteArray data = format == TrackRecordExportFormat::Csv ? trackRecordCsv(entries) : trackRecordJson(entries);
    // Written through the file operations layer: a link planted in the
    // folder is never followed and a file that is not the one the user
    // agreed to replace is left alone.
    return writeUserChosenFile(database, path, data);
}

QString trackRecordExportedTitle(qsizetype count) {
    return count == 1 ? QStringLiteral("Exported 1 entry") : QStringLiteral("Exported %1 entries").arg(count);
}

}  // namespace vlx
