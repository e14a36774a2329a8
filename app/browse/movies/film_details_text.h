#pragma once

#include "app/catalog/scan/track_inventory.h"
#include "app/core/match_attention.h"
#include "app/db/tables/library_movies.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// How a film's identification reads under the review rules: the match text,
// the decision label when the user has a decision to make, and whether an
// automatic match is too unsure to trust. The page hands its reader to the
// film views, which only show what it says.
struct FilmMatchReading {
    QString text;
    std::optional<QString> decisionLabel;
    std::optional<MatchAttention> decision;  // what the label flags
    bool needsVerification = false;
};
using FilmMatchReader = std::function<FilmMatchReading(const LibraryMovie&)>;

// The reading of the library's review rules (`matchStatusText`,
// `matchStatusLabel`, `needsVerification`), the reader the Movies page hands
// to its views.
FilmMatchReading filmMatchReading(const LibraryMovie& film);

// "Matched" for an "Unknown" film that has a TMDB id other than 0; otherwise
// the stored match status.
QString effectiveMovieStatus(const LibraryMovie& film);

// The icon before a film's title: attention when the match needs
// verification or disagrees with the file name, a check for a match, an error
// for no match, and an unknown mark for anything else.
enum class FilmStatusIcon { Attention, Matched, Unmatched, Unknown };
FilmStatusIcon filmStatusIcon(const QString& effectiveStatus, bool needsVerification);

// The title of a card and of the details heading: the title override, else
// the trimmed title when it is not empty, else the file name without its
// extension.
QString filmCardTitle(const LibraryMovie& film, const std::optional<QString>& titleOverride);

// The override a display title carries: the display title is the override, or
// else the stored title, or else the file name; what differs from the latter
// two is the override.
std::optional<QString> titleOverrideIn(const QString& displayTitle, const LibraryMovie& film);

// The card title followed by " (<year>)" when the year is not empty.
QString filmDetailsHeading(const QString& cardTitle, const LibraryMovie& film);

// "1080p · HEVC · 2.1 GB · subtitled"
QString filmSummaryLine(const LibraryMovie& film);

struct FilmFact {
    QString label;
    QString value;
    friend bool operator==(const FilmFact&, const FilmFact&) = default;
};
// The "Details" facts of the details page, each only when it applies, in order.
std::vector<FilmFact> filmDetailFacts(const LibraryMovie& film, const QString& matchText);

// The display title followed by " (<year>)" when the film has a year.
QString filmRowTitle(const QString& displayTitle, const LibraryMovie& film);

// "1080p  |  2.1 GB  |  Sub: eng  |  Matched"
QString filmRowFactText(const LibraryMovie& film, const QString& matchText);

// The shown path, with " · hardlinked ×<n>" when the file has two links or more.
QString filmRowPathText(const LibraryMovie& film);

// "1 film", "12 films"
QString genreCountText(int count);

// The extra explanation of a match badge: for notes beginning "Unsure: ", the
// rest followed by "."; otherwise none.
std::optional<QString> matchBadgeExplanation(const std::optional<QString>& matchNotes);

// "Duplicate: 3 copies — open in Duplicates"
QString duplicateBadgeText(int copies);

}  // namespace vlx
