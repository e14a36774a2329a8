/*
 * Takes snapshots from a JSON file into a database table and then removes the file. Parsing works
 * at two levels: a document with the wrong header is refused as a whole, while a malformed entry
 * is dropped by itself and the rest go on. The rows are written before the file is deleted, so a
 * failed write leaves the source in place. The class around the import lets it run once per object
 * and turns its errors into log lines, so callers have nothing to handle.
 */
#include "app/home_media/legacy_home_move_import.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

namespace vlx {
namespace {

// True when each value is null, a string, a number or a boolean; a nested array or object fails
// the row. An empty row passes here and is dropped later, for want of a "file_path".
bool onlyPlainValues(const Json& row) {
    for (const auto& [key, value] : row.items()) {
        if (!(value.is_null() || value.is_string() || value.is_number() || value.is_boolean())) return false;
    }
    return true;
}

// The snapshots of a document, or why it is not one this build can read.
Result<std::vector<HomeMoveSnapshot>> snapshotsOf(const QByteArray& text, const QDateTime& now) {
    const Json document = parseUntrustedJson(text);
    // For a document that is not an object both iterators stay default-made. The is_object test
    // below must remain first in its condition, so that they are neither compared nor
    // dereferenced.
    const auto schema = document.is_object() ? document.find("schema") : Json::const_iterator();
    const auto version = document.is_object() ? document.find("version") : Json::const_iterator();
    // Version 1 or lower passes and 2 is refused; 1.0 is refused too, because the parser holds it
    // as a floating-point number.
    if (!document.is_object() || schema == document.end() || !schema->is_string() ||
        schema->get<std::string>() != "vlx-home-move-snapshots" || version == document.end() ||
        !version->is_number_integer() || version->get<qint64>() > 1)
        return tl::make_unexpected(QStringLiteral("not a copy file this build can read"));
    std::vector<HomeMoveSnapshot> snapshots;
    const auto entries = document.find("entries");
    // A right header without an "entries" array counts as an empty document, not an unreadable
    // one: the import then yields 0 and removes the file instead of setting it aside.
    if (entries == document.end() || !entries->is_array()) return snapshots;
    for (const Json& entry : *entries) {
        if (!entry.is_object()) continue;
        const std::string table = entry.value("table", std::string());
        const auto path = entry.find("filePath");
        const auto row = entry.find("row");
        if ((table != "episode" && table != "movie") || path == entry.end() || !path->is_string() ||
            row == entry.end() || !row->is_object() || !onlyPlainValues(*row))
            continue;
        // The raw strings are compared, before canonicalLibraryPath is applied to the entry's
        // path, so two spellings of one path do not match.
        const auto rowPath = row->find("file_path");
        if (rowPath == row->end() || !rowPath->is_string() || *rowPath != *path) continue;
        QDateTime movedAt;
        if (const auto at = entry.find("movedAt"); at != entry.end() && at->is_string())
            movedAt = QDateTime::fromString(QString::fromStdString(at->get<std::string>()), Qt::ISODateWithMs);
        // The row is kept as JSON text. A "movedAt" that is absent or does not parse leaves the
        // date invalid, and the entry then takes the time of the import.
        snapshots.push_back({QString::fromStdString(table),
                             canonicalLibraryPath(QString::fromStdString(path->get<std::string>())),
                             QString::fromStdString(row->dump()), movedAt.isValid() ? movedAt : now});
    }
    return snapshots;
}

}  // namespace

Result<int> importLegacyHomeMoveSnapshots(LibraryDatabase& database, const QString& appDataFolder, const Clock& clock) {
    const QString file = QDir(appDataFolder).filePath(kLegacyHomeMoveFileName);
    // Two layers: the outer result fails when the file could not be read, and the inner optional
    // is empty when there is no file.
    const auto text = readFileIfPresent(file);
    Result<std::vector<HomeMoveSnapshot>> snapshots =
        !text ? Result<std::vector<HomeMoveSnapshot>>(tl::make_unexpected(text.error()))
              : (*text ? snapshotsOf(**text, clock.now()) : std::vector<HomeMoveSnapshot>());
    if (text && !*text) return 0;
    if (!snapshots) {
        qWarning().noquote() << u"HomeMoveSnapshots: " + kLegacyHomeMoveFileName + u" set aside, not imported — " +
                                    snapshots.error();
        // The rename keeps the next start from meeting the same file again. Whether or not it
        // works, the import yields 0 and not an error.
        if (const Result<QString> aside = setAsideUnreadable(file, clock.now()); !aside) {
            qWarning().noquote() << u"HomeMoveSnapshots: " + kLegacyHomeMoveFileName + u" not set aside — " +
                                        aside.error();
        }
        return 0;
    }
    // If only the removal below fails, these rows are already in the table, and the next start
    // hands the same snapshots to insertHomeMoveSnapshots again.
    const auto written = database.run([&](DbSession& session) { return insertHomeMoveSnapshots(session, *snapshots); });
    if (!written) return tl::make_unexpected(written.error().message);
    if (!QFile::remove(file)) return tl::make_unexpected(u"the file " + kLegacyHomeMoveFileName + u" could not be removed");
    return static_cast<int>(snapshots->size());
}

LegacyHomeMoveImport::LegacyHomeMoveImport(std::shared_ptr<LibraryDatabase> database, QString appDataFolder,
                                           const Clock& clock)
    : database_(std::move(database)), appDataFolder_(std::move(appDataFolder)), clock_(clock) {}

// Callers on other threads wait in call_once until the first one has finished, so after this
// returns the import has been tried. A failed import or an absent database also uses up the one
// run: this object does not try again.
void LegacyHomeMoveImport::runOnce() {
    std::call_once(once_, [this] {
        if (!database_) return;
        const auto imported = importLegacyHomeMoveSnapshots(*database_, appDataFolder_, clock_);
        if (!imported) {
            qWarning().noquote() << u"Home media copies: the earlier file was not imported — " + imported.error();
        } else if (*imported > 0) {
            qInfo().noquote() << u"Home media copies: imported " + QString::number(*imported) +
                                     u" from the file an earlier build kept";
        }
    });
}

}  // namespace vlx
