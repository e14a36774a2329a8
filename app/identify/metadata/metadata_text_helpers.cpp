/*
 * Works on names as plain text: tells artwork files from photos, makes slugs, and deals one title
 * out to several episodes.
 */
#include "app/identify/metadata/metadata_text_helpers.h"

#include "app/core/file_name_split.h"
#include "app/core/text_sanitizer.h"

#include <QRegularExpression>


namespace vlx {
bool isArtworkFileName(const QString& path) {
    // The first pattern must reach the end of the name and needs a separator before the word:
    // "movie-poster2" matches, "myposter" does not. The season pattern is bound only at the start.
    static const QRegularExpression artwork(
        QStringLiteral("^(?:.*[-_. ])?(?:poster|folder|cover|fanart|backdrop|background|banner|logo|clearlogo|"
                       "clearart|disc|discart|landscape|thumb|keyart|characterart)\\d*$|^season[ ._-]?(?:\\d+|all|"
                       "specials)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString name = fileStemOf(path.section(u'/', -1).section(u'\\', -1));
    return artwork.match(name).hasMatch();
}

std::optional<QString> slugify(const QString& text) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression dashes(QStringLiteral("-{2,}"));
    QString slug = stripInvisibleCharacters(text, 200, false).toLower();
    // "Hello, World!" becomes "hello-world-" here; letters outside a-z turn into dashes too.
    slug.replace(others, QStringLiteral("-"));
    slug.replace(dashes, QStringLiteral("-"));
    while (slug.startsWith(u'-')) slug.remove(0, 1);
    while (slug.endsWith(u'-')) slug.chop(1);
    if (slug.size() > 40) {
        // The cut can fall just after a dash, hence the second trim.
        slug.truncate(40);
        while (slug.endsWith(u'-')) slug.chop(1);
    }
    if (slug.isEmpty()) return std::nullopt;
    return slug;
}

QStringList splitEpisodeTitles(const std::optional<QString>& title, int count) {
    QStringList slots;
    for (int i = 0; i < count; ++i) slots << QString();
    if (count <= 0 || !title || title->trimmed().isEmpty()) return slots;
    if (count > 1) {
        // With count 2, "A & B" gives two titles; with count 3 the parts do not fit and the whole
        // title takes the first slot.
        QStringList parts = title->split(QStringLiteral(" & "));
        for (QString& part : parts) part = part.trimmed();
        const bool fits = parts.size() == count &&
                          std::none_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); });
        if (fits) return parts;
    }
    slots[0] = *title;
    return slots;
}

}  // namespace vlx
