/*
 * Builds SQL conditions that match the paths below given folders. Each folder is normalised, given
 * a closing separator and turned into a range test or an escaped LIKE, depending on its path
 * style. SQL text and parameters grow side by side, so their order must stay the same.
 */
#include "app/db/queries/folder_scope.h"

#include "app/core/path_helpers.h"

#include <QDir>

namespace vlx {

QString folderPrefix(const QString& folder, PathStyle style) {
    const QChar separator = separatorOf(style);
    return folder.endsWith(separator) ? folder : folder + separator;
}

QString normalisedFolderPrefix(const QString& folder, PathStyle style) {
    if (style == PathStyle::Posix) return folderPrefix(QDir::cleanPath(folder), style);
    QString forward = folder;
    forward.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Cleaning may reduce the leading `//` of a network share to one slash, so the start is noted
    // first and the lost slash put back afterwards.
    const bool share = forward.startsWith(QLatin1String("//"));
    QString cleaned = QDir::cleanPath(forward);
    if (share && !cleaned.startsWith(QLatin1String("//"))) cleaned.prepend(QLatin1Char('/'));
    cleaned.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return folderPrefix(cleaned, style);
}

SqlCondition underFolder(const QByteArray& column, const QString& folder, PathStyle style) {
    const QString prefix = folderPrefix(folder, style);
    if (style == PathStyle::Posix) {
        return {'(' + column + " >= ? AND " + column + " < ?)", {prefix, prefixUpperBound(prefix)}};
    }
    QString pattern;
    pattern.reserve(prefix.size() + 8);
    for (const QChar c : prefix) {
        // The backslash is the ESCAPE character, so it needs escaping itself: `C:\my_tv\` becomes
        // `C:\\my\_tv\\%`, where only the last `%` is a wildcard.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return {'(' + column + " LIKE ? ESCAPE '\\')", {pattern}};
}

SqlCondition underFolders(const std::optional<QStringList>& folders, const QByteArray& column) {
    if (!folders) return {"1", {}};
    if (folders->isEmpty()) return {"0", {}};
    SqlCondition condition;
    for (const QString& folder : *folders) {
        // The style is worked out per folder, so one list may mix both styles.
        const PathStyle style = pathStyleOf(folder);
        const SqlCondition one = underFolder(column, normalisedFolderPrefix(folder, style), style);
        if (!condition.sql.isEmpty()) condition.sql += " OR ";
        condition.sql += one.sql;
        condition.params.insert(condition.params.end(), one.params.begin(), one.params.end());
    }
    condition.sql = '(' + condition.sql + ')';
    return condition;
}

}  // namespace vlx
