/*
 * Translates folder layouts between their enum values and the texts that settings and organise
 * strings hold. Two tables drive the lookups in both directions. Three sources can produce an
 * OrganiseLayoutChoice: the older single pattern, the separate settings keys, and the one-text
 * form. Reading is lenient, with unknown names ending as InPlace, while writing uses just the
 * `stored` spelling.
 */
#include "app/naming/organise_layouts.h"

#include "app/core/settings_store.h"

#include <array>

namespace vlx {
namespace {

// `stored` is the spelling written out; `value` is an alternative that is accepted on reading but
// never written.
struct TvName {
    TvFolderLayout layout;
    const char* stored;
    const char* value;
};
struct MovieName {
    MovieFolderLayout layout;
    const char* stored;
    const char* value;
};

// Each layout needs a row: without one, storedName gives an empty text, which reads back as
// InPlace. Row order does not matter.
constexpr std::array<TvName, 3> kTvNames{{
    {TvFolderLayout::InPlace, "in_place", "inPlace"},
    {TvFolderLayout::Show, "show", "show"},
    {TvFolderLayout::ShowSeason, "show_season", "showSeason"},
}};

constexpr std::array<MovieName, 7> kMovieNames{{
    {MovieFolderLayout::InPlace, "in_place", "inPlace"},
    {MovieFolderLayout::MoviesFolder, "movies_folder", "moviesFolder"},
    {MovieFolderLayout::TitleFolder, "title_folder", "titleFolder"},
    {MovieFolderLayout::Genre, "genre", "genre"},
    {MovieFolderLayout::GenreTitle, "genre_title", "genreTitle"},
    {MovieFolderLayout::Year, "year", "year"},
    {MovieFolderLayout::YearTitle, "year_title", "yearTitle"},
}};

}  // namespace

QString storedName(TvFolderLayout layout) {
    for (const auto& n : kTvNames) {
        if (n.layout == layout) return QString::fromLatin1(n.stored);
    }
    return {};
}

QString storedName(MovieFolderLayout layout) {
    for (const auto& n : kMovieNames) {
        if (n.layout == layout) return QString::fromLatin1(n.stored);
    }
    return {};
}

// The match is exact, including letter case. An empty result lets the caller choose the fallback.
std::optional<TvFolderLayout> tvLayoutByName(const QString& name) {
    for (const auto& n : kTvNames) {
        if (name == QLatin1String(n.stored) || name == QLatin1String(n.value)) return n.layout;
    }
    return std::nullopt;
}

std::optional<MovieFolderLayout> movieLayoutByName(const QString& name) {
    for (const auto& n : kMovieNames) {
        if (name == QLatin1String(n.stored) || name == QLatin1String(n.value)) return n.layout;
    }
    return std::nullopt;
}

OrganiseLayoutChoice legacyLayoutByName(const std::optional<QString>& pattern) {
    using T = TvFolderLayout;
    using M = MovieFolderLayout;
    // No pattern, an empty one and an unknown one all give the default choice, in place for both
    // kinds.
    if (!pattern) return {};
    const QString& p = *pattern;
    if (p == QLatin1String("Show") || p == QLatin1String("ByShow")) return {T::Show, M::MoviesFolder};
    if (p == QLatin1String("Season") || p == QLatin1String("BySeason")) return {T::ShowSeason, M::MoviesFolder};
    if (p == QLatin1String("ByGenre")) return {T::Show, M::GenreTitle};
    if (p == QLatin1String("Collection")) return {T::InPlace, M::TitleFolder};
    return {};
}

OrganiseLayoutChoice layoutChoiceFromSettings(const std::optional<QString>& pattern,
                                              const std::optional<QString>& movies,
                                              const std::optional<QString>& tv) {
    OrganiseLayoutChoice choice = legacyLayoutByName(pattern);
    // A stored key overrides the legacy half even when its name is unknown: pattern "ByShow" with
    // tv "abc" gives InPlace for episodes, not Show, while films keep MoviesFolder.
    if (tv) choice.tv = tvLayoutByName(*tv).value_or(TvFolderLayout::InPlace);
    if (movies) choice.movie = movieLayoutByName(*movies).value_or(MovieFolderLayout::InPlace);
    return choice;
}

OrganiseLayoutChoice organizeLayoutSettings(const SettingsStore& settings) {
    return layoutChoiceFromSettings(settings.getString(QStringLiteral("organize_pattern")),
                                    settings.getString(QStringLiteral("organize_movies")),
                                    settings.getString(QStringLiteral("organize_tv")));
}

bool saveOrganiseLayouts(SettingsStore& settings, const OrganiseLayoutChoice& choice) {
    // The films key is written only if the episodes key was, and true means both writes succeeded.
    // With both keys stored, layoutChoiceFromSettings no longer takes either half from the older
    // pattern.
    return settings.setString(QStringLiteral("organize_tv"), storedName(choice.tv)) &&
           settings.setString(QStringLiteral("organize_movies"), storedName(choice.movie));
}

QString organiseLayoutText(const OrganiseLayoutChoice& choice) {
    return QStringLiteral("tv=") + storedName(choice.tv) + QStringLiteral(";movie=") + storedName(choice.movie);
}

OrganiseLayoutChoice parseOrganiseLayout(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(u'=')) return legacyLayoutByName(trimmed);
    std::optional<QString> tv;
    std::optional<QString> movie;
    for (const QString& entry : trimmed.split(u';')) {
        const qsizetype eq = entry.indexOf(u'=');
        // Skips an entry that has no "=" or nothing before it, such as the empty piece after a
        // final ";".
        if (eq <= 0) continue;
        const QString key = entry.left(eq).trimmed();
        const QString value = entry.mid(eq + 1).trimmed();
        // The first entry wins even when its value is empty or unknown: "tv=;tv=show" reads as
        // InPlace.
        if (key == u"tv" && !tv) tv = value;
        if (key == u"movie" && !movie) movie = value;
    }
    // A kind without an entry stays in place: "tv=showSeason" gives ShowSeason for episodes and
    // InPlace for films.
    OrganiseLayoutChoice choice;
    if (tv) choice.tv = tvLayoutByName(*tv).value_or(TvFolderLayout::InPlace);
    if (movie) choice.movie = movieLayoutByName(*movie).value_or(MovieFolderLayout::InPlace);
    return choice;
}

}  // namespace vlx
