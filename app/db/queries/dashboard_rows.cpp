/*
 * Loads all rows of the episode or the film table into compact dashboard records. `readRows` steps
 * through one select and gives each row a fresh `ColumnReader`, which moves on one column per
 * `>>`; `readFacts` takes the shared columns first, then a small functor takes the table's own.
 * The rows of one read draw on a single `SharedTexts`, so equal texts become references to one
 * copy. A row that cannot be read ends the whole load with an error instead of being left out. The
 * path functions split a path into folder and last part, so that folders can be shared too.
 */
#include "app/db/queries/dashboard_rows.h"

#include "app/db/queries/bulk_reads.h"
#include "app/db/result_row.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace vlx {

namespace {

// In the order `readFacts` reads them.
constexpr char kSharedColumns[] =
    "id, file_path, file_name, extension, match_status, integrity_status, quality_verdict, resolution, match_source, "
    "video_codec, audio_codec, hdr_format, file_size, match_confidence, audio_channels, added_at, file_created_at, "
    "file_modified_at, removal_due_at, has_subtitle, is_hdr, is_missing, bitrate_kbps";

// One copy of each distinct text of a read, handed to every row that holds it.
class SharedTexts {
public:
    // Only the first sight of a text builds a node; three rows with the codec "hevc" get the same
    // one. The result is returned by value, so a later insert that rearranges the hash cannot
    // invalidate it.
    SharedText share(const QString& text) {
        const auto found = texts_.constFind(text);
        if (found != texts_.constEnd()) return *found;
        return *texts_.insert(text, SharedText(text));
    }

private:
    QHash<QString, SharedText> texts_;
};

// Reads the columns one after another, in the order of the select list, and
// remembers whether every one could be read; a text the rows may repeat
// takes the read's one copy of it.
class ColumnReader {
public:
    ColumnReader(const ResultRow& row, SharedTexts& texts) : row_(row), texts_(texts) {}
    template <class Field>
    ColumnReader& operator>>(Field& field) {
        // After one failed column the `&&` skips the later reads, so their fields keep their
        // defaults and `ok_` stays false for the rest of the row.
        ok_ = ok_ && readColumn(row_, column_, field);
        ++column_;
        return *this;
    }
    // The local `QString` goes through the generic overload, which reads the column and moves the
    // index on. The text is shared only if the read succeeded, so a failed column adds nothing to
    // the pool.
    ColumnReader& operator>>(SharedText& field) {
        QString text;
        *this >> text;
        if (ok_) field = texts_.share(text);
        return *this;
    }
    ColumnReader& operator>>(OptionalSharedText& field) {
        std::optional<QString> text;
        *this >> text;
        if (ok_) field = text ? OptionalSharedText(texts_.share(*text)) : OptionalSharedText();
        return *this;
    }
    template <class T>
    ColumnReader& operator>>(CompactOptional<T>& field) {
        std::optional<T> value;
        *this >> value;
        if (ok_) field = value;
        return *this;
    }
    bool ok() const { return ok_; }

private:
    // Both are held by reference, so the row and the pool must outlive the reader.
    const ResultRow& row_;
    SharedTexts& texts_;
    int column_ = 0;
    bool ok_ = true;
};

void readFacts(ColumnReader& in, DashboardFileFacts& row, SharedTexts& texts) {
    QString path;
    in >> row.id >> path >> row.fileName >> row.extension >> row.matchStatus >> row.integrityStatus >>
        row.qualityVerdict >> row.resolution >> row.matchSource >> row.videoCodec >> row.audioCodec >> row.hdrFormat >>
        row.fileSize >> row.matchConfidence >> row.audioChannels >> row.addedAt >> row.fileCreatedAt >>
        row.fileModifiedAt >> row.removalDueAt >> row.hasSubtitle >> row.isHdr >> row.isMissing >> row.bitrateKbps;
    // The split comes after the chain because `setFilePath` compares the last part with
    // `row.fileName`, which must be filled by then. The folder goes through the pool, so the files
    // of one folder share its text.
    const qsizetype cut = DashboardFileFacts::folderLength(path);
    row.setFilePath(texts.share(path.left(cut)), QStringView(path).mid(cut));
}

template <class Row, class ReadOwn>
DbResult<std::vector<Row>> readRows(DbSession& session, const QByteArray& table, const QByteArray& ownColumns,
                                    const ReadOwn& readOwn) {
    return withSmallPageCache(session, [&](DbSession& bounded) -> DbResult<std::vector<Row>> {
        // The count is only a size hint; the select below decides which rows are returned. A count
        // that is absent or not an integer means no reservation, while a failed count query ends
        // the read.
        const auto count = bounded.queryValue("SELECT COUNT(*) FROM " + table);
        if (!count) return tl::make_unexpected(count.error());
        std::vector<Row> rows;
        // Grown by doubling, a list of this size would be held twice over while it moves.
        if (*count && std::holds_alternative<qint64>(**count))
            rows.reserve(static_cast<size_t>(std::get<qint64>(**count)));
        SharedTexts texts;
        bool unreadable = false;
        // Columns are matched by position, so the shared ones must come first and `ownColumns`
        // must follow the order in which `readOwn` takes them. The names are spliced in as text,
        // not bound, so callers pass literals.
        auto read = bounded.query("SELECT " + QByteArray(kSharedColumns) + ", " + ownColumns + " FROM " + table, {},
                                  [&](const ResultRow& result) {
                                      Row row;
                                      ColumnReader in(result, texts);
                                      readFacts(in, row, texts);
                                      readOwn(in, row);
                                      // Returning false stops the stepping, and the flag tells the
                                      // code after the query why it stopped.
                                      if (!in.ok()) {
                                          unreadable = true;
                                          return false;
                                      }
                                      rows.push_back(std::move(row));
                                      return true;
                                  });
        if (!read) return tl::make_unexpected(read.error());
        if (unreadable)
            return dbFailure(
                DbError::Kind::UnmappableRow,
                QStringLiteral("A row of %1 lacks a value the dashboard needs").arg(QString::fromUtf8(table)));
        return rows;
    });
}

// Must read in the order of the column list that `dashboardEpisodeRows` passes.
struct EpisodeColumns {
    void operator()(ColumnReader& in, DashboardEpisode& row) const { in >> row.showName >> row.season >> row.episode; }
};

struct FilmColumns {
    void operator()(ColumnReader& in, DashboardFilm& row) const { in >> row.title >> row.year; }
};

}  // namespace

// Never destroyed, so a record that outlives the statics still holds a node.
const SharedText& DashboardFileFields::unknownStatus() {
    static const auto* const unknown = new SharedText(QStringLiteral("Unknown"));
    return *unknown;
}

const SharedText& DashboardFileFields::unknownVerdict() {
    static const auto* const unknown = new SharedText(QStringLiteral("unknown"));
    return *unknown;
}

// For `C:\TV\a.mkv` the searches give -1 and 5, so the length is 6 and the folder is `C:\TV\`.
// With no separator both give -1 and the length is 0. A backslash inside a POSIX file name also
// counts as a separator, but the two parts still join to the same path.
qsizetype DashboardFileFacts::folderLength(QStringView path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

// Builds a folder text of its own, so records set this way do not share it with one another.
void DashboardFileFacts::setFilePath(const QString& path) {
    const qsizetype cut = folderLength(path);
    setFilePath(SharedText(path.left(cut)), QStringView(path).mid(cut));
}

void DashboardFileFacts::setFilePath(const SharedText& folder, QStringView name) {
    folder_ = folder;
    // `toString` copies the name, so the record does not depend on the buffer behind the view.
    nameInFolder_ = name == fileName ? OptionalSharedText() : OptionalSharedText(name.toString());
}

DbResult<std::vector<DashboardEpisode>> dashboardEpisodeRows(DbSession& session) {
    return readRows<DashboardEpisode>(session, "library_episodes", "show_name, season, episode", EpisodeColumns{});
}

DbResult<std::vector<DashboardFilm>> dashboardFilmRows(DbSession& session) {
    return readRows<DashboardFilm>(session, "library_movies", "title, year", FilmColumns{});
}

}  // namespace vlx
