#pragma once

#include <QString>

#include <optional>

namespace vlx {

class SettingsStore;

// Where a renamed episode is placed.
enum class TvFolderLayout { InPlace, Show, ShowSeason };
// Where a renamed film is placed.
enum class MovieFolderLayout { InPlace, MoviesFolder, TitleFolder, Genre, GenreTitle, Year, YearTitle };

// The stored names the settings keep ("in_place", "show_season", ...).
QString storedName(TvFolderLayout layout);
QString storedName(MovieFolderLayout layout);

// The layout a stored text names. The value names ("inPlace", "showSeason",
// ...) that older organise texts carry are read as well.
std::optional<TvFolderLayout> tvLayoutByName(const QString& name);
std::optional<MovieFolderLayout> movieLayoutByName(const QString& name);

struct OrganiseLayoutChoice {
    TvFolderLayout tv = TvFolderLayout::InPlace;
    MovieFolderLayout movie = MovieFolderLayout::InPlace;
    bool operator==(const OrganiseLayoutChoice&) const = default;
};

// The pair the older single "organize_pattern" value stands for.
OrganiseLayoutChoice legacyLayoutByName(const std::optional<QString>& pattern);

// The layouts from the three settings: the legacy pair, with each half
// replaced when its own key is stored (a name that is no layout reads as
// in place).
OrganiseLayoutChoice layoutChoiceFromSettings(const std::optional<QString>& pattern,
                                              const std::optional<QString>& movies,
                                              const std::optional<QString>& tv);
OrganiseLayoutChoice organizeLayoutSettings(const SettingsStore& settings);
bool saveOrganiseLayouts(SettingsStore& settings, const OrganiseLayoutChoice& choice);

// The one-text form "tv=<name>;movie=<name>" and its reading: for each kind
// the first entry with that key counts, a value that names no layout reads as
// in place, and a text without "=" is an older single organise mode name.
QString organiseLayoutText(const OrganiseLayoutChoice& choice);
OrganiseLayoutChoice parseOrganiseLayout(const QString& text);

}  // namespace vlx
