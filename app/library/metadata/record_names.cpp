#include "app/library/metadata/record_names.h"

#include "app/library/metadata/metadata_language.h"
#include "app/library/metadata/record_readers.h"

namespace vlx {
namespace {

bool translationsHold(const Json& record, const QString& language) {
    const Json* list = fieldOf(record, "nameTranslations");
    if (!list || !list->is_array()) return false;
    return std::any_of(list->begin(), list->end(), [&](const Json& entry) { return textOf(&entry) == language; });
}

bool hasTranslationList(const Json& record) {
    const Json* list = fieldOf(record, "nameTranslations");
    return list && list->is_array() && !list->empty();
}

}  // namespace

bool hasNameInLanguage(const Json& record, const QString& language) {
    if (hasTranslationList(record)) return translationsHold(record, language);
    const QString primary = trimmedTextOf(fieldOf(record, "primary_name"));
    const QString localized = trimmedTextOf(fieldOf(record, "localized_name"));
    if (primary.isEmpty() || localized.isEmpty() || primary != localized) return true;
    return trimmedTextOf(fieldOf(record, "originalLanguage")) == language;
}

std::optional<QString> aliasNameIn(const Json& record, const QString& language) {
    const Json* aliases = fieldOf(record, "aliases");
    if (!aliases || !aliases->is_array()) return std::nullopt;
    for (const Json& alias : *aliases) {
        if (!alias.is_object() || textOf(fieldOf(alias, "language")) != language) continue;
        if (const QString name = trimmedTextOf(fieldOf(alias, "name")); !name.isEmpty()) return name;
    }
    return std::nullopt;
}

bool lacksUsableName(const Json& record, const QString& language) {
    if (!hasTranslationList(record) || hasNameInLanguage(record, language)) return false;
    if (aliasNameIn(record, language) || aliasNameIn(record, QStringLiteral("eng"))) return false;
    const QString original = trimmedTextOf(fieldOf(record, "originalLanguage"));
    return !original.isEmpty() && !translationsHold(record, original);
}

bool keepsCachedName(const Json& record, const NamingSettings& naming) {
    return !naming.originalLanguageTitles && lacksUsableName(record, naming.language);
}

std::optional<PreferredTitle> preferredTitle(const Json* record, const QString& wanted, bool originalLanguageTitles) {
    if (!record) return std::nullopt;
    const QString primary = trimmedTextOf(fieldOf(*record, "primary_name"));
    const std::optional<QString> source = metadataLanguageParam(trimmedTextOf(fieldOf(*record, "originalLanguage")));
    if (originalLanguageTitles && !primary.isEmpty())
        return PreferredTitle{source.value_or(QStringLiteral("original")), primary};

    QString name = trimmedTextOf(fieldOf(*record, "localized_name"));
    if (name.isEmpty()) name = recordNameOrTitle(*record);
    if (name.isEmpty()) return std::nullopt;

    if (!hasNameInLanguage(*record, wanted)) {
        if (const auto alias = aliasNameIn(*record, wanted)) return PreferredTitle{wanted, *alias};
        if (const auto alias = aliasNameIn(*record, QStringLiteral("eng")))
            return PreferredTitle{QStringLiteral("eng"), *alias};
    }
    QString language = wanted;
    if (!primary.isEmpty() && name == primary && source && *source != wanted) language = *source;
    return PreferredTitle{language, name};
}

QString cachedSeriesTitle(const Json& series, const NamingSettings& naming) {
    if (const auto title = preferredTitle(&series, naming.language, naming.originalLanguageTitles)) return title->title;
    return recordNameOrTitle(series);
}

QString recordPrimaryName(const Json& hit) {
    if (const QString primary = trimmedTextOf(fieldOf(hit, "primary_name")); !primary.isEmpty()) return primary;
    return recordNameOrTitle(hit);
}

std::optional<QString> translationIn(const Json& hit, const QString& language) {
    const Json* translations = fieldOf(hit, "translations");
    if (!translations || !translations->is_object()) return std::nullopt;
    const QString name = trimmedTextOf(fieldOf(*translations, toStdString(language)));
    if (name.isEmpty()) return std::nullopt;
    return name;
}

std::optional<QString> otherLanguageWithName(const Json& hit, const QString& name, const QString& language) {
    const Json* translations = fieldOf(hit, "translations");
    if (!translations || !translations->is_object()) return std::nullopt;
    const QString primaryLanguage = trimmedTextOf(fieldOf(hit, "primary_language"));
    for (const auto& [key, value] : translations->items()) {
        const QString code = toQString(key);
        if (code == language || code == primaryLanguage) continue;
        if (trimmedTextOf(&value) == name) return code;
    }
    return std::nullopt;
}

bool primaryNameLooksTranslated(const Json& hit, const QString& language) {
    const QString primary = recordPrimaryName(hit);
    const QString primaryLanguage = trimmedTextOf(fieldOf(hit, "primary_language"));
    if (!otherLanguageWithName(hit, primary, language) || primaryLanguage.isEmpty()) return false;
    return translationIn(hit, primaryLanguage).value_or(QString()) != primary;
}

QString bestRecordName(const Json& hit, const QString& language, bool originalLanguageTitles,
                       const std::optional<QString>& hint) {
    const QString primary = recordPrimaryName(hit);
    if (originalLanguageTitles) return primary;
    if (const auto translated = translationIn(hit, language)) return *translated;
    const QString given = hint ? hint->trimmed() : QString();
    if (!given.isEmpty() && given != primary && primaryNameLooksTranslated(hit, language) &&
        !otherLanguageWithName(hit, given, language))
        return given;
    return primary;
}

QString localizedRecordName(const Json& hit, const NamingSettings& naming) {
    return bestRecordName(hit, naming.language, naming.originalLanguageTitles);
}

}  // namespace vlx
