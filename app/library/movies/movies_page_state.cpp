/*
 * Holds what the films page shows: the entries, the filter choices, the visible films, the list
 * rows, the selection and the open film. Data flows one way: rebuildEntries makes entries_ and the
 * options, computeVisible filters them into visible_, and computeRows lays visible_ out as rows. A
 * change enters at the earliest step it affects and runs the later ones again. Visible films,
 * groups and rows refer to films by index into entries_, so they are valid only until the next
 * rebuild, while the selection goes by file path and the open film by id, which lets both outlive
 * it.
 */
#include "app/library/movies/movies_page_state.h"

#include "app/core/count_text.h"
#include "app/library/movies/file_actions_for_movies.h"

#include <algorithm>

namespace vlx {

namespace {

const QString kUnknownGenre = QStringLiteral("Unknown");
// filterControls hands these labels out and chooseFilter recognises them again by comparing the
// text, so both have to use the same constant.
const QString kGenreLabel = QStringLiteral("genre");
const QString kGroupByLabel = QStringLiteral("group by");

QString needsDecisionOption(int count) {
    return QStringLiteral("Needs a match decision (%1)").arg(groupDigits(count));
}
QString matchedOption(int count) {
    return QStringLiteral("Matched (%1)").arg(groupDigits(count));
}
QString duplicatesOption(int count) {
    return QStringLiteral("Duplicates only (%1)").arg(groupDigits(count));
}

void appendDistinct(QStringList& list, QSet<QString>& seen, const QString& value) {
    if (!seen.contains(value)) {
        seen.insert(value);
        list << value;
    }
}

}  // namespace

void MoviesPageState::setMovies(std::shared_ptr<const std::vector<LibraryMovie>> movies) {
    // Compares the pointer, not the films: a changed list has to arrive in a new object to be
    // noticed. Null is let through and empties the page.
    if (movies && movies == movies_) return;
    movies_ = std::move(movies);
    rebuildEntries();
    // Has to follow the rebuild, since it looks for the selected paths in the new entries.
    pruneSelection();
}

void MoviesPageState::setTitleOverrides(MovieTitleOverrides overrides) {
    overrides_ = std::move(overrides);
    rebuildEntries();
}

void MoviesPageState::setDuplicates(DuplicatesIndex duplicates) {
    duplicates_ = std::move(duplicates);
    duplicatesCount_ = 0;
    // The count has to be ready before rebuildVisible, because choicesInForce ignores "duplicates
    // only" while it is 0.
    for (const MovieListEntry& entry : entries_) {
        if (duplicates_.contains(entry.movie.filePath)) ++duplicatesCount_;
    }
    Q_EMIT filtersChanged();
    rebuildVisible();
}

void MoviesPageState::rebuildEntries() {
    // Sent while the old entries still exist. The clear below ends the life of pointers from
    // entryOf and the meaning of the indexes in visible_.
    Q_EMIT entriesAboutToChange();
    entries_.clear();
    codecOptions_ = QStringList{kAllChoice};
    hdrOptions_ = QStringList{kAllChoice, QStringLiteral("HDR"), QStringLiteral("SDR")};
    genreOptions_ = QStringList{kAllChoice};
    duplicatesCount_ = needsDecisionCount_ = matchedCount_ = 0;
    QSet<QString> codecs;
    QSet<QString> hdrFormats;
    QSet<QString> genres;
    QStringList genreList;
    if (movies_) {
        entries_.reserve(movies_->size());
        for (const LibraryMovie& movie : *movies_) {
            MovieListEntry entry = movieListEntry(movie, overrides_);
            if (movie.videoCodec && !movie.videoCodec->isEmpty())
                appendDistinct(codecOptions_, codecs, *movie.videoCodec);
            if (movie.hdrFormat && !movie.hdrFormat->isEmpty() && *movie.hdrFormat != u"None") {
                appendDistinct(hdrOptions_, hdrFormats, *movie.hdrFormat);
            }
            for (const QString& genre : entry.genres) appendDistinct(genreList, genres, genre);
            if (duplicates_.contains(movie.filePath)) ++duplicatesCount_;
            if (entry.decisionLabel) ++needsDecisionCount_;
            if (entry.matched) ++matchedCount_;
            entries_.push_back(std::move(entry));
        }
    }
    std::stable_sort(genreList.begin(), genreList.end(),
                     [](const QString& left, const QString& right) { return left.toLower() < right.toLower(); });
    genreOptions_ << genreList;
    // Computed without a signal, so that entries, options and visible films already agree with
    // each other when the first listener below reads them.
    computeVisible();
    Q_EMIT entriesChanged();
    Q_EMIT filtersChanged();
    Q_EMIT visibleChanged();
    // The open film is closed when the new list no longer has its id. The test is on the optional,
    // so a film at index 0 counts as found.
    if (openId_ && !openMovieEntry()) {
        openId_.reset();
        Q_EMIT openMovieChanged();
    }
}

MoviesFilterChoices MoviesPageState::choicesInForce() const {
    MoviesFilterChoices choices = chosen_;
    // Only the copy is lower-cased; chosen_ keeps the text as typed, which setSearchText compares
    // with the next input.
    choices.searchText = chosen_.searchText.toLower();
    // A choice the controls cannot show any more is not applied either: the
    // user would see "All" and wonder where the films went.
    if (!genreOptions_.contains(chosen_.genre)) choices.genre = kAllChoice;
    // filterControls hides the duplicates control at a count of 0, so the choice rests then. It
    // stays in chosen_ and applies again once there are duplicates.
    choices.duplicatesOnly = chosen_.duplicatesOnly && duplicatesCount_ > 0;
    return choices;
}

void MoviesPageState::rebuildVisible() {
    computeVisible();
    Q_EMIT visibleChanged();
}

void MoviesPageState::computeVisible() {
    const MoviesFilterChoices choices = choicesInForce();
    visible_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (moviesFilter(entries_[i], choices, duplicates_)) visible_.push_back(static_cast<int>(i));
    }
    // Being stable, the sort leaves films with the same title key in the order of entries_.
    std::stable_sort(visible_.begin(), visible_.end(), [this](int left, int right) {
        return entries_[static_cast<size_t>(left)].titleKey < entries_[static_cast<size_t>(right)].titleKey;
    });
    // The inverse of visible_, with -1 for a film that is filtered out: for five entries and
    // visible_ 4, 0, 2 it becomes 1, -1, 2, -1, 0.
    visibleRank_.assign(entries_.size(), -1);
    for (size_t rank = 0; rank < visible_.size(); ++rank)
        visibleRank_[static_cast<size_t>(visible_[rank])] = static_cast<int>(rank);
    computeRows();
}

void MoviesPageState::rebuildRows() {
    computeRows();
    Q_EMIT visibleChanged();
}

// Each row is a pair of film index and group index, with -1 for the part it lacks. With group 0
// open and holding films 3 and 1, and group 1 collapsed, the rows are (-1, 0), (3, 0), (1, 0),
// (-1, 1).
void MoviesPageState::computeRows() {
    groups_ = groupByGenre_ ? groupMoviesByGenre(entries_, visible_) : std::vector<MovieGenreGroup>{};
    listRows_.clear();
    if (!groupByGenre_) {
        listRows_.reserve(visible_.size());
        for (int film : visible_) listRows_.push_back({film, -1});
    } else {
        for (size_t group = 0; group < groups_.size(); ++group) {
            listRows_.push_back({-1, static_cast<int>(group)});
            // Collapsing goes by name because group indexes shift when the filter changes. It
            // leaves out rows only: the films stay in visible_, so selectAllVisible still reaches
            // them.
            if (collapsed_.contains(groups_[group].name)) continue;
            for (int film : groups_[group].films) listRows_.push_back({film, static_cast<int>(group)});
        }
    }
}

void MoviesPageState::pruneSelection() {
    if (selection_.isEmpty()) return;
    QSet<QString> present;
    for (const MovieListEntry& entry : entries_) {
        if (selection_.contains(entry.movie.filePath)) present.insert(entry.movie.filePath);
    }
    // present holds nothing that was not selected, so equal sizes mean that no path was lost and
    // no signal is due.
    if (present.size() == selection_.size()) return;
    selection_ = std::move(present);
    Q_EMIT selectionChanged();
}

void MoviesPageState::setSearchText(const QString& text) {
    if (text == chosen_.searchText) return;
    chosen_.searchText = text;
    rebuildVisible();
}

void MoviesPageState::chooseFilter(const QString& label, const QString& choice) {
    if (label == kMatchStatusLabel) {
        // The option text ends in a count that changes, as in "Matched (12)", so only its
        // beginning is compared. Choosing "All" matches neither and clears both flags.
        chosen_.needsDecisionOnly = choice.startsWith(QStringLiteral("Needs a match"));
        chosen_.matchedOnly = choice.startsWith(QStringLiteral("Matched"));
    } else if (label == kDuplicateStatusLabel) {
        chosen_.duplicatesOnly = choice != kAllChoice;
    } else if (label == kResolutionLabel) {
        chosen_.resolution = choice;
    } else if (label == kCodecLabel) {
        chosen_.codec = choice;
    } else if (label == kHdrLabel) {
        chosen_.hdr = choice;
    } else if (label == kGenreLabel) {
        chosen_.genre = choice;
    } else if (label == kGroupByLabel) {
        // Grouping changes the layout but not which films pass the filter, so this branch rebuilds
        // the rows alone and returns before the common end.
        const bool group = choice == u"Genre";
        if (group == groupByGenre_) return;
        groupByGenre_ = group;
        Q_EMIT filtersChanged();
        Q_EMIT viewChanged();
        rebuildRows();
        return;
    } else {
        return;
    }
    Q_EMIT filtersChanged();
    rebuildVisible();
}

void MoviesPageState::setViewMode(MovieViewMode mode) {
    if (mode == viewMode_) return;
    viewMode_ = mode;
    Q_EMIT viewChanged();
}

void MoviesPageState::toggleGenreCollapsed(const QString& genre) {
    // remove returns false when the name was not in the set, so one call both tests and takes out.
    if (!collapsed_.remove(genre)) collapsed_.insert(genre);
    Q_EMIT viewChanged();
    rebuildRows();
}

void MoviesPageState::toggleSelected(const QString& path) {
    if (!selection_.remove(path)) selection_.insert(path);
    Q_EMIT selectionChanged();
}

// Selects the visible films, or unselects them when all are selected already. Selected films
// hidden by the filter are left alone: with A and B visible and A and C selected, the first call
// gives A, B, C and the second leaves C.
void MoviesPageState::selectAllVisible() {
    if (visible_.empty()) return;
    const bool allSelected = std::all_of(visible_.begin(), visible_.end(), [this](int film) {
        return selection_.contains(entries_[static_cast<size_t>(film)].movie.filePath);
    });
    for (int film : visible_) {
        const QString& path = entries_[static_cast<size_t>(film)].movie.filePath;
        if (allSelected) {
            selection_.remove(path);
        } else {
            selection_.insert(path);
        }
    }
    Q_EMIT selectionChanged();
}

void MoviesPageState::clearSelection() {
    if (selection_.isEmpty()) return;
    selection_.clear();
    Q_EMIT selectionChanged();
}

// Selected films that the filter hides are left out, so an action touches only what is shown. The
// indexes come in title order, as in visible_.
std::vector<int> MoviesPageState::filmsForBulkAction() const {
    std::vector<int> films;
    for (int film : visible_) {
        if (selection_.contains(entries_[static_cast<size_t>(film)].movie.filePath)) films.push_back(film);
    }
    return films;
}

void MoviesPageState::finishBulkAction(const std::vector<QString>& takenPaths, const QStringList& handedBack) {
    selection_ = selectionAfterBulkAction(selection_, takenPaths);
    // Added after the taken paths are dealt with, so a path in both lists ends up selected. The
    // pruning that follows drops those that have no entry.
    for (const QString& path : handedBack) selection_.insert(path);
    pruneSelection();
    Q_EMIT selectionChanged();
}

MoviesSelectionState MoviesPageState::selectionState() const {
    if (selection_.isEmpty()) return MoviesSelectionState::none;
    // all_of is true for an empty list, hence the check before it. Hidden selected films do not
    // prevent "all", and a selection made up only of hidden films gives "some".
    if (!visible_.empty() && std::all_of(visible_.begin(), visible_.end(), [this](int film) {
            return selection_.contains(entries_[static_cast<size_t>(film)].movie.filePath);
        })) {
        return MoviesSelectionState::all;
    }
    return MoviesSelectionState::some;
}

// The id is not checked here; for one without an entry, openMovieEntry yields nothing and the next
// rebuildEntries closes it.
void MoviesPageState::openMovie(qint64 id) {
    openId_ = id;
    Q_EMIT openMovieChanged();
}

void MoviesPageState::closeMovie() {
    if (!openId_) return;
    openId_.reset();
    Q_EMIT openMovieChanged();
}

// Walks the entries from the front, and the pointer it gives is valid only until entries_ is
// rebuilt.
const MovieListEntry* MoviesPageState::entryOf(qint64 id) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [id](const MovieListEntry& entry) { return entry.movie.id == id; });
    return found != entries_.end() ? &*found : nullptr;
}

std::optional<int> MoviesPageState::openMovieEntry() const {
    if (!openId_) return std::nullopt;
    const MovieListEntry* entry = entryOf(*openId_);
    if (entry == nullptr) return std::nullopt;
    // The entries lie next to each other in the vector, so the distance from its first element is
    // the index.
    return static_cast<int>(entry - entries_.data());
}

std::vector<MoviesFilterControl> MoviesPageState::filterControls() const {
    std::vector<MoviesFilterControl> controls;
    if (needsDecisionCount_ > 0 || matchedCount_ > 0) {
        MoviesFilterControl control{kMatchStatusLabel, kAllChoice, {kAllChoice}, kAllChoice};
        if (needsDecisionCount_ > 0) control.options << needsDecisionOption(needsDecisionCount_);
        if (matchedCount_ > 0) control.options << matchedOption(matchedCount_);
        if (chosen_.needsDecisionOnly) {
            control.value = needsDecisionOption(needsDecisionCount_);
        } else if (chosen_.matchedOnly) {
            control.value = matchedOption(matchedCount_);
        }
        controls.push_back(control);
    }
    if (duplicatesCount_ > 0) {
        // The value and the option are built by the same call, so the chosen text equals one of
        // the options to the letter.
        controls.push_back({kDuplicateStatusLabel,
                            chosen_.duplicatesOnly ? duplicatesOption(duplicatesCount_) : kAllChoice,
                            {kAllChoice, duplicatesOption(duplicatesCount_)},
                            kAllChoice});
    }
    controls.push_back(
        {kResolutionLabel,
         chosen_.resolution,
         {kAllChoice, QStringLiteral("4K"), QStringLiteral("1080p"), QStringLiteral("720p"), QStringLiteral("480p")},
         kAllChoice});
    controls.push_back({kCodecLabel, chosen_.codec, codecOptions_, kAllChoice});
    controls.push_back({kHdrLabel, chosen_.hdr, hdrOptions_, kAllChoice});
    // "All" is always in the list, so a size above 1 means that at least one film has a genre.
    if (genreOptions_.size() > 1) {
        // Takes the genre in force, not the stored one, so a genre that left the library shows as
        // "All", just as it is filtered.
        controls.push_back({kGenreLabel, choicesInForce().genre, genreOptions_, kAllChoice});
    }
    controls.push_back({kGroupByLabel,
                        groupByGenre_ ? QStringLiteral("Genre") : QStringLiteral("None"),
                        {QStringLiteral("None"), QStringLiteral("Genre")},
                        QStringLiteral("None")});
    return controls;
}

QString MoviesPageState::statusText() const {
    return QStringLiteral("Showing %1 of %2 movies")
        .arg(groupDigits(static_cast<qint64>(visible_.size())), groupDigits(static_cast<qint64>(entries_.size())));
}

std::vector<MovieGenreGroup> groupMoviesByGenre(const std::vector<MovieListEntry>& entries,
                                                const std::vector<int>& films) {
    std::vector<MovieGenreGroup> groups;
    QHash<QString, size_t> byName;
    for (int film : films) {
        const QStringList& genres = entries[static_cast<size_t>(film)].genres;
        // Only the first genre counts, which puts each film in exactly one group: "Crime, Drama"
        // goes under "Crime".
        const QString name = genres.isEmpty() ? kUnknownGenre : genres.first();
        auto found = byName.constFind(name);
        if (found == byName.constEnd()) {
            // The map keeps an index because push_back may move the groups. The size before the
            // push is the index the new group gets.
            found = byName.insert(name, groups.size());
            groups.push_back({name, {}});
        }
        groups[*found].films.push_back(film);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const MovieGenreGroup& left, const MovieGenreGroup& right) {
        const bool leftUnknown = left.name == kUnknownGenre;
        const bool rightUnknown = right.name == kUnknownGenre;
        // When just one side is the unknown group, the left comes first exactly if the right is
        // the unknown one, which puts that group last.
        if (leftUnknown != rightUnknown) return rightUnknown;
        return left.name.toLower() < right.name.toLower();
    });
    return groups;
}

}  // namespace vlx
