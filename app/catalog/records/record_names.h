#pragma once

#include "app/catalog/records/detail_records.h"
#include "app/catalog/records/search_hit_record.h"
#include "app/core/json_fields.h"

#include <optional>

namespace vlx {

// The client's naming settings: the metadata language (three-letter code)
// and whether titles are shown in their original language.
struct NamingSettings {
    QString language = QStringLiteral("eng");
    bool originalLanguageTitles = false;
};

struct PreferredTitle {
    QString language;
    QString title;
    bool operator==(const PreferredTitle&) const = default;
};

// The naming rules of a detail reply read through its heading (aliases match
// by their language as written).
// The title a record is shown with in the wanted language (nothing without a name).
std::optional<PreferredTitle> preferredTitle(const RecordHeading* record, const QString& wantedLanguage,
                                             bool originalLanguageTitles);
// The title stored for a series in the cache.
QString cachedSeriesTitle(const RecordHeading& series, const NamingSettings& naming);

bool hasNameInLanguage(const RecordHeading& record, const QString& language);
std::optional<QString> aliasNameIn(const RecordHeading& record, const QString& language);
bool lacksUsableName(const RecordHeading& record, const QString& language);
// Whether the series cache keeps the name it has instead of the service's.
bool keepsCachedName(const RecordHeading& record, const NamingSettings& naming);

// The naming rules of a search hit.
QString recordPrimaryName(const SearchHitNames& hit);
std::optional<QString> translationIn(const SearchHitNames& hit, const QString& language);
std::optional<QString> otherLanguageWithName(const SearchHitNames& hit, const QString& name, const QString& language);
bool primaryNameLooksTranslated(const SearchHitNames& hit, const QString& language);
// The name to show for a hit; a hint (a name the caller already holds) wins
// when the hit's primary name is only another language's translation.
QString bestRecordName(const SearchHitNames& hit, const QString& language, bool originalLanguageTitles,
                       const std::optional<QString>& hint = std::nullopt);
// The name of a search hit in the client's language.
QString localizedRecordName(const SearchHitNames& hit, const NamingSettings& naming);
}  // namespace vlx
