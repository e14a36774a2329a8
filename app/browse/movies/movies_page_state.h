#pragma once

#include "app/browse/movies/movie_entries.h"
#include "app/browse/movies/movies_filter.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

enum class MovieViewMode { list, cards };

// One filter drop-down as the filter bar shows it.
struct MoviesFilterControl {
    QString label;
    QString value;
    QStringList options;
    QString neutral;

    bool operator==(const MoviesFilterControl&) const = default;
};

// The labels of the drop-downs that the film and the TV lists both have; a
// chosen option comes back with its drop-down's label.
inline const QString kMatchStatusLabel = QStringLiteral("match status");
inline const QString kDuplicateStatusLabel = QStringLiteral("duplicate status");
inline const QString kResolutionLabel = QStringLiteral("resolution");
inline const QString kCodecLabel = QStringLiteral("codec");
inline const QString kHdrLabel = QStringLiteral("HDR");

// The films of one genre group, as indexes into the entries, in title order.
struct MovieGenreGroup {
    QString name;
    std::vector<int> films;
};

// One row of the list view: a genre header or a film.
struct MovieListRow {
    int film = -1;   // entry index; -1 for a header
    int group = -1;  // index into the groups for a header

    bool isHeader() const { return film < 0; }
};

// Whether every visible film is selected: all, none or some.
enum class MoviesSelectionState { none, some, all };

// The state of the Movies page: the filter choices, grouping, view mode,
// selection and open film, and everything the page shows that follows from
// them and from the films. Lives on the UI thread; nothing here reads the
// disk or the database, and the films come shaped (MoviesPageRebuild), so a
// new list costs the UI thread only the filter test. A new page starts from
// the initial values: nothing of it is stored.
class MoviesPageState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The films of the latest list, shaped; until the first, none. New
    // entries keep in the selection only the paths of their films and close
    // the open film when it is gone.
    void setEntries(MovieEntries films);
    void setDuplicates(DuplicatesIndex duplicates);

    // Choices.
    void setSearchText(const QString& text);
    // Applies the option chosen in the filter control with this label.
    void chooseFilter(const QString& label, const QString& choice);
    void setViewMode(MovieViewMode mode);
    void toggleGenreCollapsed(const QString& genre);

    // Selection (file paths).
    void toggleSelected(const QString& path);
    // Adds every visible film, or, when all of them are selected already,
    // removes them.
    void selectAllVisible();
    void clearSelection();
    // The films a bulk action takes: the visible selected ones, in title order.
    std::vector<int> filmsForBulkAction() const;

    void openMovie(qint64 id);
    void closeMovie();

    // What follows.
    // In title order.
    const std::vector<MovieListEntry>& entries() const { return films_.entries; }
    const std::vector<int>& visible() const { return visible_; }
    bool isVisible(int entry) const { return visibleRank(entry) >= 0; }
    // The place of a film in the visible list; -1 when hidden.
    int visibleRank(int entry) const { return visibleRank_[static_cast<size_t>(entry)]; }
    const std::vector<MovieGenreGroup>& groups() const { return groups_; }
    const std::vector<MovieListRow>& listRows() const { return listRows_; }
    const QStringList& codecOptions() const { return films_.codecOptions; }
    const QStringList& hdrOptions() const { return films_.hdrOptions; }
    const QStringList& genreOptions() const { return films_.genreOptions; }
    int duplicatesCount() const { return duplicatesCount_; }
    int needsDecisionCount() const { return films_.needsDecisionCount; }
    int matchedCount() const { return films_.matchedCount; }
    // The entries that show a poster address.
    QList<int> entriesWithPoster(const QString& url) const { return films_.entriesByPoster.value(url); }
    // The choices the filter test applies now.
    MoviesFilterChoices choicesInForce() const;
    // The filter controls shown, in order.
    std::vector<MoviesFilterControl> filterControls() const;
    // "Showing 4 of 10 movies"
    QString statusText() const;

    const DuplicatesIndex& duplicates() const { return duplicates_; }
    const QString& searchText() const { return chosen_.searchText; }
    MovieViewMode viewMode() const { return viewMode_; }
    bool groupByGenre() const { return groupByGenre_; }
    bool isGenreCollapsed(const QString& genre) const { return collapsed_.contains(genre); }
    const QSet<QString>& selection() const { return selection_; }
    bool isSelected(const QString& path) const { return selection_.contains(path); }
    MoviesSelectionState selectionState() const;
    // The entry of the film with this id, or null.
    const MovieListEntry* entryOf(qint64 id) const;
    // The entry of the open film while a film with its id exists.
    std::optional<int> openMovieEntry() const;

Q_SIGNALS:
    // The entries are about to be replaced (a new film list or new title
    // overrides were shaped), and were replaced; the visible films are up to
    // date with them when entriesChanged comes.
    void entriesAboutToChange();
    void entriesChanged();
    // The visible films, their order, groups or list rows changed.
    void visibleChanged();
    void selectionChanged();
    void viewChanged();  // view mode, grouping or collapsed groups
    void openMovieChanged();
    // The filter controls or the counts changed.
    void filtersChanged();

private:
    void countDuplicates();
    void rebuildVisible();
    void rebuildRows();
    void computeVisible();
    void computeRows();
    void pruneSelection();

    MovieEntries films_;
    DuplicatesIndex duplicates_;

    // The user's choices as made (the search text as typed); what is in
    // force is worked out from them (choicesInForce).
    MoviesFilterChoices chosen_;
    bool groupByGenre_ = false;
    QSet<QString> collapsed_;
    MovieViewMode viewMode_ = MovieViewMode::cards;
    QSet<QString> selection_;
    std::optional<qint64> openId_;

    std::vector<int> visible_;
    std::vector<int> visibleRank_;
    std::vector<MovieGenreGroup> groups_;
    std::vector<MovieListRow> listRows_;
    int duplicatesCount_ = 0;
};

// The genre groups of the visible films: a film's group is its first genre,
// or "Unknown" when it has none; films keep their order inside a group;
// groups are ordered by their lower-case names, "Unknown" last.
std::vector<MovieGenreGroup> groupMoviesByGenre(const std::vector<MovieListEntry>& entries,
                                                const std::vector<int>& films);

}  // namespace vlx
