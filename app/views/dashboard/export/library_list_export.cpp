/*
 * Renders the library's episodes and films as one flat list, in CSV or JSON, and saves it where
 * the user chose. `exportLibraryList` builds the complete text in memory, writes it as UTF-8 and
 * logs the outcome; the two text builders touch neither the disk nor the database. Both put
 * episodes before films and mark the kind in a `type` field, but they treat absent values and
 * fields foreign to a kind differently.
 */
#include "app/views/dashboard/export/library_list_export.h"

#include "app/core/json.h"
#include "app/file_changes/journalled/journalled_partial_file.h"
#include "app/file_changes/track_record_export.h"

#include <QStringList>

namespace vlx {

namespace {

// Absent text gives an empty cell; present text goes through `safeCsvCell`, as it may hold commas,
// quotes or line breaks that would otherwise split the row.
QString textCell(const std::optional<QString>& value) {
    return value ? safeCsvCell(*value) : QString();
}

QString numberCell(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

// A null keeps "no value" apart from an empty string, a difference the CSV cells cannot show.
Json textValue(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json numberValue(const std::optional<qint64>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

QString libraryListFormatText(LibraryListFormat format) {
    return format == LibraryListFormat::Csv ? QStringLiteral("CSV") : QStringLiteral("JSON");
}

QString libraryListFileName(const QDate& today, LibraryListFormat format) {
    // Both values go into one `arg` call, which replaces %1 and %2 together.
    return QStringLiteral("vlx-library-list-%1.%2")
        .arg(today.toString(QStringLiteral("yyyy-MM-dd")),
             format == LibraryListFormat::Csv ? QStringLiteral("csv") : QStringLiteral("json"));
}

QString libraryListCsv(const std::vector<DashboardEpisode>& episodes, const std::vector<DashboardFilm>& films) {
    const QString lineEnd = QStringLiteral("\r\n");
    // Encoded as UTF-8 this mark becomes the three bytes EF BB BF at the start of the file, by
    // which spreadsheet programs recognise the encoding and show accented names correctly.
    const QChar byteOrderMark(0xFEFF);
    QString text = byteOrderMark +
                   QStringLiteral("type,fileName,filePath,showName,title,season,episode,resolution,fileSize") + lineEnd;
    for (const DashboardEpisode& episode : episodes) {
        // The cells are matched to the header by position alone, so a new column needs the same
        // place in the header, here and in the film list. The empty fifth cell is `title`, which
        // belongs to films.
        const QStringList cells = {QStringLiteral("episode"),
                                   safeCsvCell(episode.fileName),
                                   safeCsvCell(episode.filePath()),
                                   textCell(episode.showName),
                                   QString(),
                                   numberCell(episode.season),
                                   numberCell(episode.episode),
                                   textCell(episode.resolution),
                                   numberCell(episode.fileSize)};
        text += cells.join(u',') + lineEnd;
    }
    for (const DashboardFilm& film : films) {
        // The empty cells hold the places of `showName`, `season` and `episode`, so that
        // resolution and size stay under their headings.
        const QStringList cells = {QStringLiteral("movie"),
                                   safeCsvCell(film.fileName),
                                   safeCsvCell(film.filePath()),
                                   QString(),
                                   textCell(film.title),
                                   QString(),
                                   QString(),
                                   textCell(film.resolution),
                                   numberCell(film.fileSize)};
        text += cells.join(u',') + lineEnd;
    }
    return text;
}

// Unlike the CSV, an object leaves out the keys that do not apply to its kind: an episode has no
// `title`, and a film has no `showName`, `season` or `episode`. A key that applies but has no
// value is present as null.
QString libraryListJson(const std::vector<DashboardEpisode>& episodes, const std::vector<DashboardFilm>& films) {
    Json list = Json::array();
    for (const DashboardEpisode& episode : episodes) {
        Json item = Json::object();
        item["type"] = "episode";
        item["fileName"] = episode.fileName.toStdString();
        item["filePath"] = episode.filePath().toStdString();
        item["showName"] = textValue(episode.showName);
        item["season"] = numberValue(episode.season);
        item["episode"] = numberValue(episode.episode);
        item["resolution"] = textValue(episode.resolution);
        item["fileSize"] = numberValue(episode.fileSize);
        list.push_back(std::move(item));
    }
    for (const DashboardFilm& film : films) {
        Json item = Json::object();
        item["type"] = "movie";
        item["fileName"] = film.fileName.toStdString();
        item["filePath"] = film.filePath().toStdString();
        item["title"] = textValue(film.title);
        item["resolution"] = textValue(film.resolution);
        item["fileSize"] = numberValue(film.fileSize);
        list.push_back(std::move(item));
    }
    return QString::fromStdString(list.dump(2));
}

Result<qsizetype> exportLibraryList(LibraryDatabase& database, const std::vector<DashboardEpisode>& episodes,
                                    const std::vector<DashboardFilm>& films, LibraryListFormat format,
                                    const QString& path) {
    // The text is finished before the write begins, so building it cannot leave a partial file.
    const QString text =
        format == LibraryListFormat::Csv ? libraryListCsv(episodes, films) : libraryListJson(episodes, films);
    const auto written = writeUserChosenFile(database, path, text.toUtf8());
    if (!written) {
        // `noquote` keeps Qt from wrapping the message in quotes and escaping its characters.
        qWarning().noquote() << QString(QStringLiteral("StatsDashboardView: export failed — ") + written.error());
        return tl::make_unexpected(written.error());
    }
    // Counts items, not text lines: 120 episodes and 30 films give 150, without the CSV header.
    const auto count = static_cast<qsizetype>(episodes.size() + films.size());
    qInfo().noquote()
        << QStringLiteral("StatsDashboardView: exported %1 items (%2)").arg(count).arg(libraryListFormatText(format));
    return count;
}

}  // namespace vlx
