/*
 * Chooses the name to show for a record, with one set of rules for detail replies and another for
 * search hits. For a detail reply, the listed translations decide whether its own name serves the
 * wanted language, and aliases step in when it does not. For a search hit, the translations come
 * first, then a caller's hint or the primary name. The functions keep no state and read only what
 * they are given.
 */
#include "app/catalog/records/record_names.h"

#include "app/catalog/records/metadata_language.h"
#include "app/catalog/records/record_readers.h"

#include <algorithm>

namespace vlx {
namespace {

bool translationsHold(const RecordHeading& record, const QString& language) {
    return std::find(record.nameTranslations.begin(), record.nameTranslations.end(), language) !=
           record.nameTranslations.end();
}

}  // namespace

// A non-empty translation list decides alone. Without one, the names are compared: a localized
// name equal to the primary name suggests nothing was translated, so only the original language
// counts as named. If either name is empty or they differ, the answer is yes.
bool hasNameInLanguage(const RecordHeading& record, const QString& language) {
    if (!record.nameTranslations.empty()) return translationsHold(record, language);
    const QString& primary = record.primaryName;
    const QString& localized = record.localizedName;
    if (primary.isEmpty() || localized.isEmpty() || primary != localized) return true;
    return record.originalLanguage == language;
}

std::optional<QString> aliasNameIn(const RecordHeading& record, const QString& language) {
    for (const RecordAlias& alias : record.aliases) {
        // A plain-text alias has no written language, so it never equals the wanted one; a blank
        // name lets the search go on to a later alias.
        if (alias.writtenLanguage != language) continue;
        if (!alias.name.isEmpty()) return alias.name;
    }
    return std::nullopt;
}

// True only when a non-empty translation list lacks both the wanted and the known original
// language, and no alias helps in the wanted language or English.
bool lacksUsableName(const RecordHeading& record, const QString& language) {
    if (record.nameTranslations.empty() || hasNameInLanguage(record, language)) return false;
    if (aliasNameIn(record, language) || aliasNameIn(record, QStringLiteral("eng"))) return false;
    const QString& original = record.originalLanguage;
    return !original.isEmpty() && !translationsHold(record, original);
}

bool keepsCachedName(const RecordHeading& record, const NamingSettings& naming) {
    return !naming.originalLanguageTitles && lacksUsableName(record, naming.language);
}

std::optional<PreferredTitle> preferredTitle(const RecordHeading* record, const QString& wanted,
                                             bool originalLanguageTitles) {
    if (!record) return std::nullopt;
    const QString& primary = record->primaryName;
    const std::optional<QString> source = metadataLanguageParam(record->originalLanguage);
    // Without a usable code for the source language, the title is labelled "original".
    if (originalLanguageTitles && !primary.isEmpty())
        return PreferredTitle{source.value_or(QStringLiteral("original")), primary};

    QString name = record->localizedName;
    if (name.isEmpty()) name = record->nameOrTitle;
    if (name.isEmpty()) return std::nullopt;

    // With "fra" wanted, translations listed for "jpn" only and no French alias, an "eng" alias is
    // returned and labelled "eng"; without that alias, the record's own name is used below.
    if (!hasNameInLanguage(*record, wanted)) {
        if (const auto alias = aliasNameIn(*record, wanted)) return PreferredTitle{wanted, *alias};
        if (const auto alias = aliasNameIn(*record, QStringLiteral("eng")))
            return PreferredTitle{QStringLiteral("eng"), *alias};
    }
    QString language = wanted;
    // A name identical to the primary name is labelled with its source language, not with the one
    // asked for.
    if (!primary.isEmpty() && name == primary && source && *source != wanted) language = *source;
    return PreferredTitle{language, name};
}

QString cachedSeriesTitle(const RecordHeading& series, const NamingSettings& naming) {
    if (const auto title = preferredTitle(&series, naming.language, naming.originalLanguageTitles)) return title->title;
    return series.nameOrTitle;
}

QString recordPrimaryName(const SearchHitNames& hit) {
    if (!hit.primaryName.isEmpty()) return hit.primaryName;
    return hit.name.isEmpty() ? hit.title : hit.name;
}

std::optional<QString> translationIn(const SearchHitNames& hit, const QString& language) {
    for (const auto& [code, name] : hit.translations) {
        if (code != language) continue;
        // The first entry for the language settles it: a blank one counts as no translation.
        if (name.isEmpty()) return std::nullopt;
        return name;
    }
    return std::nullopt;
}

std::optional<QString> otherLanguageWithName(const SearchHitNames& hit, const QString& name, const QString& language) {
    for (const auto& [code, translated] : hit.translations) {
        if (code == language || code == hit.primaryLanguage) continue;
        if (translated == name) return code;
    }
    return std::nullopt;
}

// Suppose the primary language is "jpn", the primary name "Blue Sky" and the "eng" translation
// also "Blue Sky". With "fra" wanted, the name looks translated if the "jpn" translation differs
// or is missing.
bool primaryNameLooksTranslated(const SearchHitNames& hit, const QString& language) {
    const QString primary = recordPrimaryName(hit);
    if (!otherLanguageWithName(hit, primary, language) || hit.primaryLanguage.isEmpty()) return false;
    return translationIn(hit, hit.primaryLanguage).value_or(QString()) != primary;
}

QString bestRecordName(const SearchHitNames& hit, const QString& language, bool originalLanguageTitles,
                       const std::optional<QString>& hint) {
    const QString primary = recordPrimaryName(hit);
    if (originalLanguageTitles) return primary;
    if (const auto translated = translationIn(hit, language)) return *translated;
    const QString given = hint ? hint->trimmed() : QString();
    // The hint must differ from the primary name and must not itself be a translation into some
    // third language, or it would be no better than the name it replaces.
    if (!given.isEmpty() && given != primary && primaryNameLooksTranslated(hit, language) &&
        !otherLanguageWithName(hit, given, language))
        return given;
    return primary;
}

QString localizedRecordName(const SearchHitNames& hit, const NamingSettings& naming) {
    return bestRecordName(hit, naming.language, naming.originalLanguageTitles);
}

}  // namespace vlx
