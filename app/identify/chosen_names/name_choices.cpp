/*
 * Gathers the names a user can pick for a show or film and turns the pick into a decision.
 * loadNameCandidates fetches the preferred title and the English record, and buildNameCandidates
 * reduces them to one service name plus a list without repeats. decideNameChoice later reads a
 * position in that same list, so the list must not be rebuilt or reordered between showing it and
 * deciding. The remaining functions supply language labels, doubts about a match and the request
 * that describes a film.
 */
#include "app/identify/chosen_names/name_choices.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/language_codes.h"
#include "app/catalog/names/name_keys.h"
#include "app/catalog/names/naming_text.h"
#include "app/catalog/records/detail_records.h"
#include "app/core/file_name_split.h"
#include "app/identify/chosen_names/title_override_service.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <QHash>
#include <QSet>

namespace vlx {
namespace {

constexpr int kMostAliases = 20;
constexpr int kDoubtfulConfidence = 60;

// The name cleaned, when it is one a folder can carry.
std::optional<QString> cleanFolderCandidate(const QString& raw) {
    // The check runs on the cleaned text, because that is the text which would be offered.
    const QString name = chosenNameText(raw);
    if (name.isEmpty() || !checkFolderName(name)) return std::nullopt;
    return name;
}

// Collects the offered titles, each once in any letter case.
class CandidateList {
public:
    // The service name counts as seen from the start, so it is not offered a second time as an
    // alternative.
    explicit CandidateList(const QString& serviceName) { seen_.insert(serviceName.toLower()); }
    // True when the name was added: cleaned, a usable folder name and new.
    bool addFolderSuggestion(const QString& raw, const QString& origin, const std::optional<QString>& language) {
        const std::optional<QString> name = cleanFolderCandidate(raw);
        if (!name || seen_.contains(name->toLower())) return false;
        // Only the lower-case form is remembered, while the list keeps the spelling that came
        // first.
        seen_.insert(name->toLower());
        list_.push_back({*name, origin, language});
        return true;
    }
    // Moves the list out, so this is the last call on the object.
    std::vector<NameCandidate> take() { return std::move(list_); }

private:
    QSet<QString> seen_;
    std::vector<NameCandidate> list_;
};

// The heading of a looked-up film or series; nothing when the service has none.
template <class Record>
Lookup<std::optional<RecordHeading>> lookedUpHeading(Lookup<std::optional<Record>> record) {
    // Keeps three outcomes apart: a failed lookup stays an error, a missing record becomes an
    // empty optional, and a found one gives up its heading by move.
    if (!record) return tl::unexpected(record.error());
    if (!*record) return std::optional<RecordHeading>();
    return std::optional<RecordHeading>(std::move((*record)->heading));
}

}  // namespace

std::optional<NameCandidates> buildNameCandidates(const RecordHeading* heading,
                                                  const std::optional<QString>& preferredName) {
    // The order is the priority: the preferred name, then the localized one, then the display
    // name. The first that still has text after cleaning becomes the service name; without one
    // there is nothing to build on.
    QStringList names;
    if (preferredName) names << *preferredName;
    if (heading) names << heading->localizedName << heading->displayName;
    QString serviceName;
    for (const QString& name : names) {
        serviceName = chosenNameText(name);
        if (!serviceName.isEmpty()) break;
    }
    if (serviceName.isEmpty()) return std::nullopt;

    CandidateList list(serviceName);
    if (heading) {
        const auto primary = cleanFolderCandidate(heading->primaryName);
        const auto localized = cleanFolderCandidate(heading->localizedName);
        const auto originalLanguage = metadataLanguageParam(heading->originalLanguage);
        // When both names are equal and the original language is not English, the name is left for
        // the next step, which labels it "original". If the original is English, it goes in here
        // as "english" and the primary name is then refused as a repeat.
        if (localized && (localized != primary || originalLanguage == u"eng"))
            list.addFolderSuggestion(*localized, QStringLiteral("english"), QStringLiteral("eng"));
        if (primary) list.addFolderSuggestion(*primary, QStringLiteral("original"), originalLanguage);
        int added = 0;
        for (const RecordAlias& alias : heading->aliases) {
            // Counts only aliases that were added, so repeats and unusable names do not use up the
            // limit: 25 aliases with 5 repeats among them still yield 20.
            if (added >= kMostAliases) break;
            if (list.addFolderSuggestion(alias.name, QStringLiteral("alias"), alias.language)) ++added;
        }
    }
    return NameCandidates{serviceName, list.take()};
}

Result<std::optional<NameCandidates>> loadNameCandidates(VlxProxy& proxy, const QString& kind,
                                                                        qint64 tvdbId) {
    // Any kind other than "movie" is looked up as a series.
    const bool film = kind == u"movie";
    std::optional<QString> preferred;
    if (film) {
        auto title = proxy.movieTitleById(tvdbId);
        if (!title) return tl::make_unexpected(title.error().text);
        // A missing title is no failure; `preferred` stays empty and the heading has to supply the
        // name.
        if (*title) preferred = (*title)->title;
    } else {
        const NamingSettings naming = proxy.naming();
        auto series = proxy.seriesDetails(tvdbId, naming.language);
        if (!series) return tl::make_unexpected(series.error().text);
        if (*series) {
            if (auto title = preferredTitle(&(*series)->heading, naming.language, naming.originalLanguageTitles))
                preferred = title->title;
        }
    }
    // A series is asked for again in English whatever the naming language is, because its
    // localized name is offered under the "english" label.
    auto english = film ? lookedUpHeading(proxy.filmDetails(tvdbId))
                        : lookedUpHeading(proxy.seriesDetails(tvdbId, QStringLiteral("eng")));
    if (!english) return tl::make_unexpected(english.error().text);
    // With neither a record nor a title the answer is an empty optional, which callers can tell
    // from a failed lookup.
    if (!*english && !preferred) return std::optional<NameCandidates>();
    return buildNameCandidates(*english ? &**english : nullptr, preferred);
}

QString languageName(const QString& code) {
    // ISO 639-2 codes as tracks carry them, bibliographic and terminology forms alike.
    static const QHash<QString, QString> names = [] {
        const char* const table[][2] = {
            {"afr", "Afrikaans"}, {"alb", "Albanian"},  {"sqi", "Albanian"},   {"ara", "Arabic"},
            {"aze", "Azerbaijani"}, {"ben", "Bengali"}, {"bul", "Bulgarian"},  {"cat", "Catalan"},
            {"chi", "Chinese"},   {"zho", "Chinese"},   {"cze", "Czech"},      {"ces", "Czech"},
            {"dan", "Danish"},    {"dut", "Dutch"},     {"nld", "Dutch"},      {"eng", "English"},
            {"est", "Estonian"},  {"fin", "Finnish"},   {"fre", "French"},     {"fra", "French"},
            {"ger", "German"},    {"deu", "German"},    {"gre", "Greek"},      {"ell", "Greek"},
            {"heb", "Hebrew"},    {"hin", "Hindi"},     {"hrv", "Croatian"},   {"hun", "Hungarian"},
            {"ice", "Icelandic"}, {"isl", "Icelandic"}, {"ind", "Indonesian"}, {"ita", "Italian"},
            {"jpn", "Japanese"},  {"kor", "Korean"},    {"lav", "Latvian"},    {"lit", "Lithuanian"},
            {"mac", "Macedonian"}, {"mkd", "Macedonian"}, {"may", "Malay"},    {"msa", "Malay"},
            {"nor", "Norwegian"}, {"nob", "Norwegian Bokmål"}, {"per", "Persian"}, {"fas", "Persian"},
            {"pol", "Polish"},    {"por", "Portuguese"}, {"rum", "Romanian"},  {"ron", "Romanian"},
            {"rus", "Russian"},   {"srp", "Serbian"},   {"slo", "Slovak"},     {"slk", "Slovak"},
            {"slv", "Slovenian"}, {"spa", "Spanish"},   {"swa", "Swahili"},    {"swe", "Swedish"},
            {"tam", "Tamil"},     {"tel", "Telugu"},    {"tha", "Thai"},       {"tur", "Turkish"},
            {"ukr", "Ukrainian"}, {"urd", "Urdu"},      {"vie", "Vietnamese"}, {"wel", "Welsh"},
            {"cym", "Welsh"},     {"fil", "Filipino"},  {"tgl", "Tagalog"},    {"mul", "Multiple languages"},
            {"zxx", "No linguistic content"}};
        QHash<QString, QString> made;
        // Built once, on the first call. The names are read as UTF-8 because one of them has a
        // letter outside ASCII; the codes are plain ASCII.
        for (const auto& row : table) made.insert(QString::fromLatin1(row[0]), QString::fromUtf8(row[1]));
        return made;
    }();
    const QString key = code.trimmed().toLower();
    if (const auto found = names.constFind(key); found != names.constEnd()) return *found;
    // An unknown code comes back trimmed and in capitals. addableLanguages compares against
    // exactly this form to detect a missing name, so change both together.
    return code.trimmed().toUpper();
}

QString nameChoiceSubtitle(const NameCandidate& candidate) {
    if (candidate.origin == u"english") return QStringLiteral("English");
    if (candidate.origin == u"original") {
        return candidate.language ? QStringLiteral("Original, ") + languageName(*candidate.language)
                                  : QStringLiteral("Original language");
    }
    if (candidate.origin == u"alias") {
        return candidate.language ? QStringLiteral("Also known as, ") + languageName(*candidate.language)
                                  : QStringLiteral("Also known as");
    }
    // Reached by "typed" and by any other origin not handled above.
    return QStringLiteral("A name you typed");
}

QStringList matchWarningsOf(std::optional<int> fileYear, bool userConfirmed, std::optional<int> lowestConfidence,
                            std::optional<int> matchYear) {
    QStringList doubts;
    // A match the user confirmed raises no doubts, however low its confidence or far apart the
    // years.
    if (userConfirmed) return doubts;
    // Both years must be known, and any difference counts: 2019 against 2020 is already a doubt.
    if (fileYear && matchYear && *fileYear != *matchYear)
        doubts << QStringLiteral("the file says %1, the match is %2").arg(*fileYear).arg(*matchYear);
    // The limit itself passes: 59 is doubted, 60 is not.
    if (lowestConfidence && *lowestConfidence < kDoubtfulConfidence)
        doubts << QStringLiteral("VLX is %1% sure of this match").arg(*lowestConfidence);
    return doubts;
}

QStringList filmMatchDoubts(const LibraryMovie& film) {
    const std::optional<int> confidence =
        film.matchConfidence ? std::optional<int>(static_cast<int>(*film.matchConfidence)) : std::nullopt;
    // The first year is read from the file name and the second from the stored match, so the
    // comparison sets the file against the service.
    return matchWarningsOf(yearInText(film.fileName), film.matchSource == u"user", confidence, yearInText(film.year));
}

std::optional<ChosenNameRequest> filmNameRequest(const LibraryMovie& film) {
    if (film.matchStatus != u"Matched") return std::nullopt;
    // One id above 0 is enough; the film is refused only when both are absent, since a chosen name
    // is found by id.
    if (film.tvdbId.value_or(0) <= 0 && film.tmdbId.value_or(0) <= 0) return std::nullopt;
    ChosenNameRequest request;
    request.kind = QStringLiteral("movie");
    request.serviceName = film.title.value_or(QString()).trimmed();
    // A blank title falls back to the file name without its extension.
    if (request.serviceName.isEmpty()) {
        request.serviceName = fileStemOf(film.fileName);
    }
    request.tvdbId = film.tvdbId;
    request.tmdbId = film.tmdbId;
    request.path = film.filePath;
    const QString year = film.year.value_or(QString()).trimmed();
    // A blank year leaves the field unset instead of storing an empty string.
    if (!year.isEmpty()) request.year = year;
    return request;
}

NameChoiceDecision decideNameChoice(const QString& choice, const std::optional<NameCandidates>& candidates,
                                    const QString& typedText, const std::optional<TitleOverrideRow>& current) {
    if (choice == u"service") {
        // Going back to the service's name carries no name and no origin, just the flag; without a
        // current choice there is nothing to take back.
        if (current) return NameChoice{std::nullopt, std::nullopt, true};
        return NothingToChange{};
    }
    if (choice.startsWith(u"choice:") && candidates) {
        bool number = false;
        // The prefix "choice:" is seven characters long, so "choice:2" leaves "2", the third
        // candidate.
        const int index = choice.mid(7).toInt(&number);
        // A number that cannot be read or lies outside the list does not end the decision; the
        // typed text below is used instead.
        if (number && index >= 0 && index < static_cast<int>(candidates->candidates.size())) {
            const NameCandidate& picked = candidates->candidates[static_cast<std::size_t>(index)];
            // Only the names are compared, so picking the current name under another origin
            // changes nothing.
            if (current && current->name == picked.name) return NothingToChange{};
            return NameChoice{picked.name, picked.origin, false};
        }
    }
    const QString name = chosenNameText(typedText);
    if (auto check = checkFolderName(name); !check) {
        // An empty field points to the list only when there is one; otherwise the folder name
        // check gives the reason.
        if (name.isEmpty() && candidates) return QStringLiteral("Type a name, or pick one from the list.");
        return check.error();
    }
    if (current && current->name == name) return NothingToChange{};
    return NameChoice{name, QStringLiteral("typed"), false};
}

}  // namespace vlx
