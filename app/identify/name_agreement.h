#pragma once

#include "app/catalog/records/detail_records.h"
#include "app/core/json_fields.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The look-up key of a show or film name: "&" read as "and", apostrophes
// dropped, a slash, colon or dot between two digits dropped with its spaces
// ("9/11" -> "911"), then the lower-cased words ("Grey's Anatomy" ->
// "greys anatomy").
QString seriesMatchKey(const QString& text);

// The text without its spaces: how look-up keys are compared.
QString withoutSpaces(QString text);

// `seriesMatchKey` without the dressing of a name: a parenthesised tail, a
// trailing year (1900-2099), a leading article and a leading number of one to
// three digits followed by more words ("The Office (US)" -> "office",
// "Doctor Who 2005" -> "doctor who", "The 100" -> "100").
QString strippedTitleKey(const QString& text);

// Whether a file's name and a result's name stand for the same title once
// their dressing is set aside; names that both begin with a number must begin
// with the same one ("24 Hours" and "48 Hours" disagree). An empty key agrees
// with nothing.
bool dressedTitlesAgree(const QString& fileName, const QString& resultName);

// Whether the text holds a letter of any script other than Latin.
bool hasNonLatinLetter(const QString& text);

// Scores a name fetched in another language against the file's name: 100 or 0.
using NativeNameScorer = std::function<int(const QString& fileName, const QString& fetchedName)>;
// 100 when the look-up keys are equal and not empty, or, with a single search
// result, when the names agree once dressed; otherwise 0.
NativeNameScorer nativeNameScore(int resultCount);

// What a record fetched in another language gives the confirmation.
struct NativeRecord {
    SearchHitNames names;
    QString imageUrl;  // "image_url", trimmed; empty without one
};
// A detail reply of the service read into what the confirmation keeps of it.
NativeRecord nativeRecordOf(const RecordHeading& reply);

// A search result confirmed by its name in a language of the file name's script.
struct NativeConfirmation {
    qint64 id = 0;
    QString language;
    QString fetchedName;
    NativeRecord record;
    int score = 0;
};

// Fetches a record in a language; nothing when the service has none. May throw.
using NativeRecordFetch = std::function<std::optional<NativeRecord>(qint64 id, const QString& language)>;

// Confirms one of the first 3 results, given by their ids in order, by
// fetching it in the first 2 languages of the file name's script and scoring
// the fetched name ("name", else "title"); the first result with the best
// score of at least `threshold` wins, and a result whose first language
// scores is not fetched again. A fetch that throws counts as no name. Nothing
// when the name's script has no languages or nothing scores. Blocking when
// the fetch is.
std::optional<NativeConfirmation> pickByNativeLanguage(const QString& fileName,
                                                       const std::vector<std::optional<qint64>>& resultIds,
                                                       const NativeNameScorer& scorer, const NativeRecordFetch& fetch,
                                                       int threshold = 60);
// The same over search hits, by their `tvdbIdAnySpelling`.
std::optional<NativeConfirmation> pickByNativeLanguage(const QString& fileName,
                                                       const std::vector<SearchHitRecord>& results,
                                                       const NativeNameScorer& scorer, const NativeRecordFetch& fetch,
                                                       int threshold = 60);

// The name to store for a chosen record: its primary name when titles are
// shown in their own language; else its translation in `language`; else the
// matched name when the primary name is only a third language's translation
// and the matched name is not; else the primary name. Possibly empty.
QString chooseDisplayName(const SearchHitNames& record, const QString& matchedName, const QString& language,
                          bool ownLanguageTitles);

// `chooseDisplayName`, else the matched name, else the file's name.
QString displayNameOrFallback(const SearchHitNames& record, const QString& matchedName, const QString& fileName,
                              const QString& language, bool ownLanguageTitles);

}  // namespace vlx
