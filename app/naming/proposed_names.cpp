/*
 * Works out a media item's file name and folder again when the name chosen for its show or film
 * changes. proposeItemName decides whether a proposal is due, looks up the chosen name and goes to
 * proposeEpisode or proposeFilm by item type. Both fill an input for the shared name builder and
 * take the folder from the layout functions. The item's name parts record the chosen name that was
 * used, which lets a later run skip the item.
 */
#include "app/naming/proposed_names.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/records/record_readers.h"
#include "app/core/untrusted_json.h"
#include "app/naming/folder_layouts.h"
#include "app/naming/media_file_name.h"

namespace vlx {
namespace {

bool isBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

// A candidate without a usable name falls through to parsing the file name. The result can still
// be empty, which proposeEpisode takes as no proposal.
QString showNameOf(const MediaItem& item, const std::optional<QString>& chosen) {
    if (chosen) return *chosen;
    if (QString candidate = firstCandidateName(item.candidatesJson); !candidate.isEmpty()) return candidate;
    const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath, MediaKind::TV);
    return parsed.showName.trimmed();
}

// On false the item is untouched. On true `parts` holds a value, created here if need be, because
// proposeItemName then writes the chosen name into it.
bool proposeEpisode(MediaItem& item, const std::optional<QString>& chosen, std::optional<NameParts>& parts,
                    const ProposeOptions& options) {
    if (!item.season || !item.episode) return false;
    const QString show = showNameOf(item, chosen);
    if (show.isEmpty()) return false;
    nameEpisodeFile(item, show, options);
    if (!parts) parts = NameParts{};
    return true;
}

bool proposeFilm(MediaItem& item, const std::optional<QString>& chosen, const std::optional<NameParts>& parts,
                 const ProposeOptions& options) {
    if (!parts || !parts->title) return false;
    // The chosen name replaces the title alone; year, language and edition still come from the
    // stored parts.
    const QString title = chosen.value_or(*parts->title);
    MediaFileNameInput in;
    in.title = title;
    in.year = parts->year;
    in.extension = item.extension;
    in.format = options.format;
    in.platform = options.platform;
    in.kind = MediaKind::Movie;
    in.language = parts->language;
    in.wordCapitalization = options.wordCapitalization;
    in.edition = parts->edition;
    const QString name = buildMediaFileName(in);
    // A title that leaves nothing a file can be called keeps the proposal the item has.
    if (name.isEmpty()) return false;
    item.newName = name;
    item.destinationPath = movieFolderFor(*parts, title, options);
    return true;
}

}  // namespace

bool hasEpisodeMarker(const std::optional<QString>& title, const QString& showName) {
    static const QRegularExpression dashMarker = compilePattern(u" - E\\d{1,3}\\b", MatchCase::Insensitive);
    static const QRegularExpression code =
        compilePattern(u"\\bS\\d{1,2}E\\d{1,3}(?:[. \\-]*E\\d{1,3})*", MatchCase::Insensitive);
    // Looser than dashMarker, which wants a word end after at most three digits. "Dark - E1234"
    // passes dashMarker by, but counts as a marker when the show is "Dark", and not when it is
    // "Lost".
    static const QRegularExpression dashDigit = compilePattern(u" - E\\d", MatchCase::Insensitive);
    if (isBlank(title)) return true;
    const QString trimmed = title->trimmed();
    if (trimmed.contains(dashMarker) || trimmed.contains(code)) return true;
    const QString show = showName.trimmed();
    // Every text starts with an empty one, so without this line a missing show name would pass the
    // prefix test below.
    if (show.isEmpty()) return false;
    return trimmed.toLower().startsWith(show.toLower()) && trimmed.contains(dashDigit);
}

QString firstCandidateName(const std::optional<QString>& candidatesJson) {
    if (!candidatesJson) return {};
    const Json candidates = parseUntrustedJson<Json>(candidatesJson->toUtf8());
    // front() needs an element, so an empty list has to leave here.
    if (!candidates.is_array() || candidates.empty()) return {};
    return recordDisplayName(candidates.front()).trimmed();
}

std::optional<QString> chosenNameForItem(const MediaItem& item, const std::optional<ChosenNames>& chosen) {
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    // The two lookups take the identifiers in opposite order: TVDB first for a show, TMDB first
    // for a film.
    if (item.type == YardItemType::Tv) return chosen->showName(item.tvdbId, item.tmdbId);
    if (item.type == YardItemType::Movie) return chosen->filmName(item.tmdbId, item.tvdbId);
    return std::nullopt;
}

QString movieFolderFor(const NameParts& parts, const QString& title, const ProposeOptions& options) {
    return filmLayoutFolderName(title, options.format, options.layoutText,
                                parts.releaseYear ? parts.releaseYear : parts.year, parts.year, parts.genre);
}

void nameEpisodeFile(MediaItem& item, const QString& show, const ProposeOptions& options) {
    std::optional<QString> episodeTitle = item.episodeTitle;
    // Episode 5 with end 6 covers several; an end of 5, or none, counts as a single episode.
    // `episode` is read without a test, so callers check it first, as proposeEpisode does.
    const bool multiEpisode = item.episodeEnd && *item.episode < *item.episodeEnd;
    if (hasEpisodeMarker(episodeTitle, show) || (multiEpisode && options.multiEpisodeTitleMode == u"none")) {
        episodeTitle.reset();
    }
    MediaFileNameInput in;
    in.title = show;
    in.season = item.season;
    in.episode = item.episode;
    in.episodeEnd = item.episodeEnd;
    in.episodeTitle = episodeTitle;
    in.extension = item.extension;
    in.part = item.part;
    in.format = options.format;
    in.platform = options.platform;
    in.kind = MediaKind::TV;
    in.wordCapitalization = options.wordCapitalization;
    item.newName = buildMediaFileName(in);
    item.destinationPath = layoutFolderName(show, options.format, options.layoutText, item.season);
}

bool proposeItemName(MediaItem& item, const std::optional<ChosenNames>& chosen, const ProposeOptions& options,
                     bool force) {
    if (item.customNameApplied) return false;
    if (item.newName.value_or(QString()).isEmpty()) return false;
    const std::optional<QString> chosenName = chosenNameForItem(item, chosen);
    std::optional<NameParts> parts = readNameParts(item.namePartsJson);
    // Compares the present choice with the one last used. If "Dark" was recorded and the user has
    // since cleared the choice, the two differ and the item falls back to its other name sources.
    // No choice now and none recorded are equal, so the item is skipped.
    if (!force && chosenName == (parts ? parts->chosen : std::nullopt)) return false;

    // Kept for the comparison at the end, since the proposal overwrites both fields in place.
    const std::optional<QString> oldName = item.newName;
    const std::optional<QString> oldFolder = item.destinationPath;
    bool proposed = false;
    if (item.type == YardItemType::Tv) {
        proposed = proposeEpisode(item, chosenName, parts, options);
    } else if (item.type == YardItemType::Movie) {
        proposed = proposeFilm(item, chosenName, parts, options);
    }
    if (!proposed) return false;

    // `parts` has a value here: proposeEpisode creates it when absent and proposeFilm refuses
    // without it.
    parts->chosen = chosenName;
    if (parts->title || parts->chosen) {
        item.namePartsJson = namePartsJson(*parts);
    } else {
        // With neither a title nor a chosen name, such as the empty parts made for an episode, the
        // column goes back to null.
        item.namePartsJson.reset();
    }
    // A change of the name parts alone does not count.
    return item.newName != oldName || item.destinationPath != oldFolder;
}

ProposeOptions proposeOptionsOf(const NamingSettingsSnapshot& settings) {
    ProposeOptions options;
    options.format = settings.format;
    options.platform = settings.platform;
    options.layoutText = settings.organiseKey;
    options.wordCapitalization = settings.wordCapitalization;
    options.multiEpisodeTitleMode = settings.multiEpisodeTitleMode;
    return options;
}

}  // namespace vlx
