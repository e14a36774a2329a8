#include "app/identify/metadata/metadata_text_helpers.h"

#include "app/core/text_sanitizer.h"

#include <QRegularExpression>

#include <set>

namespace vlx {
std::optional<QString> artworkSidecarName(const QString& sidecarFileName, const QString& newBaseName) {
    const QString name = sidecarFileName.toLower();
    if (name == u"movie.nfo") return newBaseName + u".nfo";
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return std::nullopt;
    const QString stem = name.left(dot);
    const QString extension = name.mid(dot);
    if (extension != u".jpg" && extension != u".jpeg" && extension != u".png") return std::nullopt;

    static const std::set<QString> plain = {QStringLiteral("poster"), QStringLiteral("cover"), QStringLiteral("folder"),
                                            QStringLiteral("default"), QStringLiteral("movie")};
    static const std::set<QString> fanart = {QStringLiteral("fanart"), QStringLiteral("backdrop"),
                                             QStringLiteral("background"), QStringLiteral("art")};
    static const std::set<QString> suffixed = {
        QStringLiteral("banner"),  QStringLiteral("clearart"),  QStringLiteral("clearlogo"), QStringLiteral("disc"),
        QStringLiteral("discart"), QStringLiteral("landscape"), QStringLiteral("logo"),      QStringLiteral("thumb")};
    if (plain.count(stem)) return newBaseName + extension;
    if (fanart.count(stem)) return newBaseName + u"-fanart" + extension;
    if (suffixed.count(stem)) return newBaseName + u'-' + stem + extension;
    return std::nullopt;
}

bool isArtworkFileName(const QString& path) {
    static const QRegularExpression artwork(
        QStringLiteral("^(?:.*[-_. ])?(?:poster|folder|cover|fanart|backdrop|background|banner|logo|clearlogo|"
                       "clearart|disc|discart|landscape|thumb|keyart|characterart)\\d*$|^season[ ._-]?(?:\\d+|all|"
                       "specials)"),
        QRegularExpression::CaseInsensitiveOption);
    QString name = path.section(u'/', -1).section(u'\\', -1);
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0) name.truncate(dot);
    return artwork.match(name).hasMatch();
}

std::optional<QString> slugify(const QString& text) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression dashes(QStringLiteral("-{2,}"));
    QString slug = stripInvisibleCharacters(text, 200, false).toLower();
    slug.replace(others, QStringLiteral("-"));
    slug.replace(dashes, QStringLiteral("-"));
    while (slug.startsWith(u'-')) slug.remove(0, 1);
    while (slug.endsWith(u'-')) slug.chop(1);
    if (slug.size() > 40) {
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
        QStringList parts = title->split(QStringLiteral(" & "));
        for (QString& part : parts) part = part.trimmed();
        const bool fits = parts.size() == count &&
                          std::none_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); });
        if (fits) return parts;
    }
    slots[0] = *title;
    return slots;
}

std::optional<Json> jsonObjectOrEmpty(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const auto& [key, field] : value.items()) {
        if (field.is_array() || field.is_object() || field.is_binary()) return std::nullopt;
    }
    return value;
}

std::optional<QString> cleanTextOrNull(const Json& value, std::optional<int> maxLength) {
    if (!value.is_string()) return std::nullopt;
    return stripInvisibleCharacters(textOf(&value), maxLength, true);
}

std::vector<Json> jsonObjectList(const Json& value) {
    std::vector<Json> objects;
    if (!value.is_array()) return objects;
    for (const Json& entry : value) {
        if (entry.is_object()) objects.push_back(entry);
    }
    return objects;
}

std::vector<Json> objectsWithIdsFirst(const Json& value) {
    std::vector<Json> withIds;
    std::vector<Json> others;
    for (Json& object : jsonObjectList(value)) {
        const Json* id = fieldOf(object, "id");
        const bool positive = id && id->is_number_integer() &&
                              (id->is_number_unsigned() ? id->get<std::uint64_t>() > 0 : id->get<qint64>() > 0);
        (positive ? withIds : others).push_back(std::move(object));
    }
    withIds.insert(withIds.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    return withIds;
}

}  // namespace vlx
