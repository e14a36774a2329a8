/*
 * Corrects stored show names that should be short numbers, by parsing the file paths again. The
 * repair reads all episode rows, works out the corrections in memory and then writes them in a
 * second database call, so parsing does not happen inside either call. Because rows may change
 * between the two, each update is tied to the name that was read. The once-only wrapper guards the
 * repair with a settings key that it sets last.
 */
#include "app/identify/show_name_repair.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"

#include <QDebug>

#include <vector>

namespace vlx {
namespace {

struct StoredShowName {
    qint64 id = 0;
    QString filePath;
    std::optional<QString> showName;
};

// The text after the last "/" or "\" (the whole path without either).
QString nameAfterLastSeparator(const QString& path) {
    // Both separators are looked for whatever the platform, and the later one wins. lastIndexOf
    // gives -1 when there is none, so a negative maximum means a bare name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

// The show name the parser reads from the path now: a TV parse when the kind
// guess says TV, else a film parse; trimmed, empty when there is none.
QString parsedShowName(const QString& path) {
    const QString name = nameAfterLastSeparator(path);
    const MediaKind kind = guessMediaKind(name, path);
    return parseAs(kind, name, path).showName.trimmed();
}

}  // namespace

DbResult<int> repairShowNames(LibraryDatabase& database) {
    static const QRegularExpression number = compilePattern(u"^\\d{1,4}$");
    std::vector<StoredShowName> rows;
    auto read = database.run([&](DbSession& session) {
        return session.query("SELECT id, file_path, show_name FROM library_episodes", {}, [&](const ResultRow& row) {
            // A null path becomes an empty one and is skipped below, whereas a null show name
            // stays distinct from an empty string because the update has to match exactly what was
            // stored.
            rows.push_back({row.integer(0), row.isNull(1) ? QString() : row.text(1),
                            row.isNull(2) ? std::nullopt : std::optional<QString>(row.text(2))});
            return true;
        });
    });
    if (!read) return tl::make_unexpected(read.error());

    struct Correction {
        qint64 id;
        std::optional<QString> stored;
        QString show;
    };
    std::vector<Correction> corrections;
    for (const StoredShowName& row : rows) {
        if (row.filePath.isEmpty()) continue;
        const QString show = parsedShowName(row.filePath);
        // "24" and "1923" pass, "12345" and "24 Hours" do not. A row with a null show name differs
        // from any parsed name and so gets corrected. Rows already corrected are equal and drop
        // out, which makes a repeated run harmless.
        if (show.isEmpty() || !number.match(show).hasMatch() || show == row.showName) continue;
        corrections.push_back({row.id, row.showName, show});
    }
    if (corrections.empty()) return 0;

    QStringList changes;
    int count = 0;
    auto written = database.run([&](DbSession& session) -> DbResult<void> {
        for (const Correction& correction : corrections) {
            // Only while the row still holds the name read above: a rename or a
            // match made meanwhile wins.
            const SqlValue stored = correction.stored ? SqlValue(*correction.stored) : SqlValue();
            // IS also matches a null bound to a null column; with "=" a row without a show name
            // would never be updated.
            auto changed = session.write("UPDATE library_episodes SET show_name = ? WHERE id = ? AND show_name IS ?",
                                         {correction.show, correction.id, stored},
                                         {{QStringLiteral("library_episodes"), TableChangeKind::Update}});
            if (!changed) return tl::make_unexpected(changed.error());
            // No row changed means the name or the row itself is no longer as read, so it is
            // neither counted nor logged.
            if (*changed == 0) continue;
            if (changes.size() < 10) {
                changes << correction.stored.value_or(QString()) + QStringLiteral(" \u2192 ") + correction.show;
            }
            ++count;
        }
        return {};
    });
    // Logged before the error is returned, so corrections counted ahead of a failing update still
    // appear.
    if (count > 0) {
        qInfo().noquote() << QStringLiteral("LibraryNameRepair: corrected %1 show name(s) (%2)")
                                 .arg(count)
                                 .arg(changes.join(QStringLiteral(", ")));
    }
    if (!written) return tl::make_unexpected(written.error());
    return count;
}

DbResult<void> runShowNameRepairOnce(LibraryDatabase& database, SettingsStore& settings) {
    // A missing value reads as not done.
    if (settings.getBool(kShowNameRepairDoneKey).value_or(false)) return {};
    auto repaired = repairShowNames(database);
    if (!repaired) return tl::make_unexpected(repaired.error());
    settings.setBool(kShowNameRepairDoneKey, true);
    return {};
}

}  // namespace vlx
