/*
 * Builds a picture of the library's folders from three inputs: file counts read from the database,
 * naming deviations and the root paths. The counts and deviations are merged into one entry per
 * folder under a canonical key, and each entry is then assigned to a root, given a relative path
 * and sorted. The grouping is a pure function, so the database functions only gather its input and
 * pass on the first error. The damage statuses are defined once and used both for counting in SQL
 * and for listing damaged files, which keeps the two in agreement.
 */
#include "app/yard/folder_map/folder_map.h"

#include "app/catalog/integrity/unreadable_files.h"
#include "app/catalog/roots/file_name_ignore_store.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/db/library_database.h"
#include "app/naming/compliance/compliance_result.h"

#include <QHash>

#include <algorithm>

namespace vlx {

namespace {

const QStringList& damageStatuses() {
    static const QStringList statuses = {QStringLiteral("HashMismatch"), QStringLiteral("StructuralError"),
                                         QStringLiteral("FileNotFound")};
    return statuses;
}

// A folder text without its trailing separators; "/" and a drive's "X:/" stay.
QString withoutTrailingSeparators(QString folder) {
    // "/tv//" becomes "/tv". The length tests stop at "/" and at a three-character "X:/", which
    // would lose their meaning without the slash.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')) &&
           !(folder.size() == 3 && folder.at(1) == QLatin1Char(':'))) {
        folder.chop(1);
    }
    return folder;
}

// The file's folder is everything up to its last "/"; rtrim takes away the
// trailing characters that are not "/", which leaves the folder with its "/".
QByteArray folderCountSql(const char* table) {
    // Worked example: for "/tv/Dark/e1.mkv" the replace leaves "tvDarke1.mkv" as the set of
    // characters to trim, so rtrim eats "e1.mkv" and stops at the slash, giving "/tv/Dark/". The
    // statuses and the table name are put into the text unescaped, so they must remain fixed names
    // from the code.
    QStringList quoted;
    for (const QString& status : damageStatuses()) quoted << QLatin1Char('\'') + status + QLatin1Char('\'');
    return QStringLiteral(
               "SELECT rtrim(file_path, replace(file_path, '/', '')) AS dir, COUNT(*) AS n, "
               "SUM(CASE WHEN integrity_status IN (%1) THEN 1 ELSE 0 END) AS bad FROM %2 GROUP BY dir")
        .arg(quoted.join(QStringLiteral(", ")), QLatin1String(table))
        .toUtf8();
}

struct RootKey {
    QString path;
    QString key;
};

// The innermost root that holds the folder; the first on equal length.
std::optional<int> rootOf(const QString& key, const std::vector<RootKey>& roots) {
    std::optional<int> best;
    for (int i = 0; i < static_cast<int>(roots.size()); ++i) {
        const QString& rootKey = roots[i].key;
        // An empty key is skipped so that a root without a path cannot claim folders. Equality is
        // tested separately so that a root holds its own top folder.
        if (rootKey.isEmpty() || (key != rootKey && !isInsideFolder(key, rootKey))) continue;
        // With the roots "/m" and "/m/tv", the folder "/m/tv/Dark" matches both and goes to the
        // second, whose key is longer.
        if (!best || rootKey.size() > roots[*best].key.size()) best = i;
    }
    return best;
}

// Expects `rootKey` to be a prefix of `key`, as rootOf() ensures. "/m/tv/Dark" under "/m/tv"
// leaves "/Dark", then "Dark"; the root itself leaves an empty text.
QString relativeBelow(const QString& key, const QString& rootKey) {
    QString relative = key.mid(rootKey.size());
    while (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
    return relative;
}

}  // namespace

int FolderMapRoot::nameIssueSum() const {
    int sum = 0;
    for (const FolderMapFolder& folder : folders) sum += folder.nameIssues;
    return sum;
}

int FolderMapRoot::damagedSum() const {
    int sum = 0;
    for (const FolderMapFolder& folder : folders) sum += folder.damaged;
    return sum;
}

QString folderKey(const QString& folder) {
    // An empty folder text keeps an empty key instead of being resolved as a path.
    if (folder.isEmpty()) return {};
    return canonicalLibraryPath(folder);
}

namespace {

std::vector<NamingDeviation> nameIssuesOnList(const ComplianceResult* result, const QSet<QString>& ignoredKeys,
                                              bool onList) {
    if (result == nullptr) return {};
    // With nothing ignored, the whole list is current and the ignored list is empty, so no path
    // keys need to be computed.
    if (ignoredKeys.isEmpty()) return onList ? std::vector<NamingDeviation>() : result->deviations;
    std::vector<NamingDeviation> issues;
    for (const NamingDeviation& deviation : result->deviations) {
        // One comparison serves both lists and puts each deviation in exactly one of them: of 10
        // deviations with 3 ignored, false yields 7 and true yields 3.
        if (ignoredKeys.contains(FileNameIgnoreStore::pathKey(deviation.filePath)) == onList) {
            issues.push_back(deviation);
        }
    }
    return issues;
}

}  // namespace

std::vector<NamingDeviation> currentNameIssues(const ComplianceResult* result, const QSet<QString>& ignoredKeys) {
    return nameIssuesOnList(result, ignoredKeys, false);
}

std::vector<NamingDeviation> ignoredNameIssues(const ComplianceResult* result, const QSet<QString>& ignoredKeys) {
    return nameIssuesOnList(result, ignoredKeys, true);
}

FolderMap buildFolderMap(const std::vector<FolderFileCount>& counts, const std::vector<NamingDeviation>& nameIssues,
                         const QStringList& rootPaths) {
    std::vector<FolderMapFolder> folders;
    QHash<QString, int> byKey;
    // Finds or creates the entry for a folder text. The returned reference points into the vector
    // and may dangle after the next call, so it must be used up before then.
    const auto folderFor = [&](const QString& text) -> FolderMapFolder& {
        const QString key = folderKey(text);
        const auto found = byKey.constFind(key);
        if (found != byKey.constEnd()) return folders[*found];
        byKey.insert(key, static_cast<int>(folders.size()));
        // The first text seen for a key supplies the path shown; the counts are processed first,
        // so theirs wins over that of a name issue.
        folders.push_back({withoutTrailingSeparators(text), {}, 0, 0, 0});
        return folders.back();
    };
    for (const FolderFileCount& count : counts) {
        FolderMapFolder& folder = folderFor(count.folder);
        // Added, not assigned, because a folder can occur once per table: 3 episodes and 1 film in
        // it make 4 files.
        folder.files += count.files;
        folder.damaged += count.damaged;
    }
    // A deviation in a folder that has no counts still gets an entry, with 0 files, so the issue
    // is not dropped.
    for (const NamingDeviation& issue : nameIssues) ++folderFor(parentFolderOf(issue.filePath)).nameIssues;

    std::vector<RootKey> roots;
    for (const QString& root : rootPaths) roots.push_back({withoutTrailingSeparators(root), folderKey(root)});
    // The extra group at the end takes the folders outside every root; its root path stays unset.
    std::vector<FolderMapRoot> groups(roots.size() + 1);
    for (std::size_t i = 0; i < roots.size(); ++i) groups[i].rootPath = roots[i].path;

    FolderMap map;
    for (FolderMapFolder& folder : folders) {
        const QString key = folderKey(folder.path);
        const std::optional<int> root = rootOf(key, roots);
        folder.relativePath = root ? relativeBelow(key, roots[*root].key) : folder.path;
        map.totalNameIssues += folder.nameIssues;
        map.totalDamaged += folder.damaged;
        // The folder is moved away here, so its key, relative path and share of the totals have to
        // be taken beforehand.
        groups[root ? *root : roots.size()].folders.push_back(std::move(folder));
    }
    for (FolderMapRoot& group : groups) {
        // Dropping empty groups means that a position in `map.roots` need not match the position
        // in `rootPaths`.
        if (group.folders.empty()) continue;
        std::stable_sort(group.folders.begin(), group.folders.end(),
                         [](const FolderMapFolder& a, const FolderMapFolder& b) {
                             const int order = a.relativePath.compare(b.relativePath, Qt::CaseInsensitive);
                             // Paths that differ only in case, such as "Show" and "show", are
                             // ordered by an exact comparison, which makes their order independent
                             // of the input.
                             return order != 0 ? order < 0 : a.relativePath < b.relativePath;
                         });
        map.roots.push_back(std::move(group));
    }
    return map;
}

DbResult<std::vector<FolderFileCount>> countFilesPerFolder(DbSession& session) {
    std::vector<FolderFileCount> counts;
    // The tables are read separately, so a folder with both kinds of file appears twice in the
    // result; buildFolderMap() adds the two up.
    for (const char* table : {"library_episodes", "library_movies"}) {
        auto read = session.query(folderCountSql(table), {}, [&counts](const ResultRow& row) {
            counts.push_back({row.text(0), static_cast<int>(row.integer(1)), static_cast<int>(row.integer(2))});
            return true;
        });
        if (!read) return tl::make_unexpected(read.error());
    }
    return counts;
}

DbResult<FolderMap> loadFolderMap(LibraryDatabase& database, const std::vector<NamingDeviation>& nameIssues) {
    return database.run([&nameIssues](DbSession& session) -> DbResult<FolderMap> {
        auto roots = loadLibraryRoots(session);
        if (!roots) return tl::make_unexpected(roots.error());
        // A failure of either read returns its error, so a map with roots but no counts is never
        // handed out.
        auto counts = countFilesPerFolder(session);
        if (!counts) return tl::make_unexpected(counts.error());
        QStringList rootPaths;
        for (const LibraryRoot& root : *roots) rootPaths << root.path;
        return buildFolderMap(*counts, nameIssues, rootPaths);
    });
}

std::vector<DamagedFile> damagedFilesOf(const std::vector<UnreadableRow>& rows) {
    std::vector<DamagedFile> files;
    for (const UnreadableRow& row : rows) {
        if (!damageStatuses().contains(row.status)) continue;
        // A missing detail becomes an empty text, which folderDetailLines() replaces with the
        // status.
        files.push_back({row.path, row.fileName, row.status, row.detail.value_or(QString())});
    }
    return files;
}

DbResult<std::vector<DamagedFile>> loadDamagedFiles(LibraryDatabase& database) {
    return database.run([](DbSession& session) -> DbResult<std::vector<DamagedFile>> {
        auto rows = selectUnreadableRows(session);
        if (!rows) return tl::make_unexpected(rows.error());
        return damagedFilesOf(*rows);
    });
}

}  // namespace vlx
