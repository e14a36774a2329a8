/*
 * Keeps the film entries and the user's choices, and derives from them the visible films, their
 * ranks, the genre groups and the list rows. A changed choice or list runs through choicesInForce
 * and moviesFilter into visible_, then through computeRows into groups_ and listRows_, and signals
 * tell the page what to read again. The derived lists hold indexes into films_.entries, so they
 * must be worked out anew whenever the entries are replaced. The selection goes by file path and
 * the open film by id, which lets both outlast a new list.
 */
#include "app/browse/movies/movies_page_state.h"

#include "app/browse/movies/file_actions_for_movies.h"
#include "app/catalog/name_order.h"
#include "app/core/count_text.h"

#include <algorithm>

namespace vlx {

namespace {

const QString kUnknownGenre = QStringLiteral("Unknown");
const QString kGenreLabel = QStringLiteral("genre");
const QString kGroupByLabel = QStringLiteral("group by");

// chooseFilter knows this option and the "Matched" one by their opening words, so a change of
// wording here has to be made there too.
QString needsDecisionOption(int count) {
    return QStringLiteral("Needs a match decision (%1)").arg(groupDigits(count));
}
QString matchedOption(int count) {
    return QStringLiteral("Matched (%1)").arg(groupDigits(count));
}
QString duplicatesOption(int count) {
    return QStringLiteral("Duplicates only (%1)").arg(groupDigits(count));
}

}  // namespace

void MoviesPageState::setEntries(MovieEntries films) {
    // Goes out before the swap, while the old entries and the indexes into them can still be read.
    Q_EMIT entriesAboutToChange();
    films_ = std::move(films);
    // Comes before computeVisible, because choicesInForce drops the duplicates-only choice when
    // this count is 0.
    countDuplicates();
    computeVisible();
    Q_EMIT entriesChanged();
    Q_EMIT filtersChanged();
    Q_EMIT visibleChanged();
    // Looks the open id up in the new entries, so it has to follow the swap.
    if (openId_ && !openMovieEntry()) {
        openId_.reset();
        Q_EMIT openMovieChanged();
    }
    pruneSelection();
}

void MoviesPageState::setDuplicates(DuplicatesIndex duplicates) {
    duplicates_ = std::move(duplicates);
    countDuplicates();
    // At this signal the count is new but the visible films are still the former ones;
    // visibleChanged tells when they have followed.
    Q_EMIT filtersChanged();
    rebuildVisible();
}

// Counts entries, not groups: two listed files of one duplicate group add 2.
void MoviesPageState::countDuplicates() {
    duplicatesCount_ = 0;
    for (const MovieListEntry& entry : films_.entries) {
        if (duplicates_.contains(entry.movie.filePath)) ++duplicatesCount_;
    }
}

MoviesFilterChoices MoviesPageState::choicesInForce() const {
    MoviesFilterChoices choices = chosen_;
    choices.searchText = chosen_.searchText.toLower();
    // A choice the controls cannot show any more is not applied either: the
    // user would see "All" and wonder where the films went.
    if (!films_.genreOptions.contains(chosen_.genre)) choices.genre = kAllChoice;
    // Only the returned copy is changed. chosen_ keeps the choice, so it applies again once
    // duplicates turn up.
    choices.duplicatesOnly = chosen_.duplicatesOnly && duplicatesCount_ > 0;
    return choices;
}

void MoviesPageState::rebuildVisible() {
    computeVisible();
    Q_EMIT visibleChanged();
}

void MoviesPageState::computeVisible() {
    const MoviesFilterChoices choices = choicesInForce();
    const std::vector<MovieListEntry>& entries = films_.entries;
    visible_.clear();
    // The entries are in title order, and so are the films that pass.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (moviesFilter(entries[i], choices, duplicates_)) visible_.push_back(static_cast<int>(i));
    }
    // The inverse of visible_, with a place for every entry so that hidden ones can be asked for
    // too: of four entries with 1 and 3 visible, the ranks are -1, 0, -1, 1.
    visibleRank_.assign(entries.size(), -1);
    for (size_t rank = 0; rank < visible_.size(); ++rank)
        visibleRank_[static_cast<size_t>(visible_[rank])] = static_cast<int>(rank);
    computeRows();
}

void MoviesPageState::rebuildRows() {
    computeRows();
    Q_EMIT visibleChanged();
}

void MoviesPageState::computeRows() {
    groups_ = groupByGenre_ ? groupMoviesByGenre(films_.entries, visible_) : std::vector<MovieGenreGroup>{};
    listRows_.clear();
    if (!groupByGenre_) {
        listRows_.reserve(visible_.size());
        for (int film : visible_) listRows_.push_back({film, -1});
    } else {
        for (size_t group = 0; group < groups_.size(); ++group) {
            // The header is added before the folded test, so a folded group can still be opened.
            // With group 0 folded and group 1 holding film 4, the rows are {-1, 0}, {-1, 1}, {4,
            // 1}.
            listRows_.push_back({-1, static_cast<int>(group)});
            if (collapsed_.contains(groups_[group].name)) continue;
            for (int film : groups_[group].films) listRows_.push_back({film, static_cast<int>(group)});
        }
    }
}

// Checks against all entries, not just the visible ones, so a film hidden by a filter stays
// selected.
void MoviesPageState::pruneSelection() {
    if (selection_.isEmpty()) return;
    QSet<QString> present;
    for (const MovieListEntry& entry : films_.entries) {
        if (selection_.contains(entry.movie.filePath)) present.insert(entry.movie.filePath);
    }
    // `present` holds only paths from the selection, so equal sizes mean nothing was lost and no
    // signal is due.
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
        // Both flags are set from the one choice, so picking either option clears the other and
        // "All" clears both. Only the start is compared, as the count in the text varies.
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
        const bool group = choice == u"Genre";
        // Grouping does not change which films pass the filter, so this branch rebuilds the rows
        // alone and returns before the shared ending.
        if (group == groupByGenre_) return;
        groupByGenre_ = group;
        Q_EMIT filtersChanged();
        Q_EMIT viewChanged();
        rebuildRows();
        return;
    } else {
        // An unknown label changes nothing and sends no signal.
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
    // remove tells whether the name was there, which makes this a toggle. Folded names are kept
    // through new lists and while grouping is off.
    if (!collapsed_.remove(genre)) collapsed_.insert(genre);
    Q_EMIT viewChanged();
    rebuildRows();
}

void MoviesPageState::toggleSelected(const QString& path) {
    if (!selection_.remove(path)) selection_.insert(path);
    Q_EMIT selectionChanged();
}

void MoviesPageState::selectAllVisible() {
    if (visible_.empty()) return;
    // Settled before the loop, which changes the selection it looks at. With A and B visible and
    // only A selected, the first call adds B and the next removes both; selected films that are
    // hidden stay as they are.
    const bool allSelected = std::all_of(visible_.begin(), visible_.end(), [this](int film) {
        return selection_.contains(films_.entries[static_cast<size_t>(film)].movie.filePath);
    });
    for (int film : visible_) {
        const QString& path = films_.entries[static_cast<size_t>(film)].movie.filePath;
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

// Selected films that the filter hides are left out, so an action does not touch what the user
// cannot see. The indexes hold until the next setEntries.
std::vector<int> MoviesPageState::filmsForBulkAction() const {
    std::vector<int> films;
    for (int film : visible_) {
        if (selection_.contains(films_.entries[static_cast<size_t>(film)].movie.filePath)) films.push_back(film);
    }
    return films;
}

MoviesSelectionState MoviesPageState::selectionState() const {
    if (selection_.isEmpty()) return MoviesSelectionState::none;
    // all_of is true for an empty list, hence the first test: a selection whose films are all
    // hidden counts as `some`.
    if (!visible_.empty() && std::all_of(visible_.begin(), visible_.end(), [this](int film) {
            return selection_.contains(films_.entries[static_cast<size_t>(film)].movie.filePath);
        })) {
        return MoviesSelectionState::all;
    }
    return MoviesSelectionState::some;
}

void MoviesPageState::openMovie(qint64 id) {
    // The id is not checked here; openMovieEntry gives none while no entry has it.
    openId_ = id;
    Q_EMIT openMovieChanged();
}

void MoviesPageState::closeMovie() {
    if (!openId_) return;
    openId_.reset();
    Q_EMIT openMovieChanged();
}

// Searches the entries one by one. The pointer leads into films_.entries and is good only until
// setEntries replaces them.
const MovieListEntry* MoviesPageState::entryOf(qint64 id) const {
    const auto found = std::find_if(films_.entries.begin(), films_.entries.end(),
                                    [id](const MovieListEntry& entry) { return entry.movie.id == id; });
    return found != films_.entries.end() ? &*found : nullptr;
}

std::optional<int> MoviesPageState::openMovieEntry() const {
    if (!openId_) return std::nullopt;
    const MovieListEntry* entry = entryOf(*openId_);
    if (entry == nullptr) return std::nullopt;
    // entryOf points into this same vector, whose items lie side by side, so the difference is the
    // index.
    return static_cast<int>(entry - films_.entries.data());
}

std::vector<MoviesFilterControl> MoviesPageState::filterControls() const {
    std::vector<MoviesFilterControl> controls;
    if (films_.needsDecisionCount > 0 || films_.matchedCount > 0) {
        MoviesFilterControl control{kMatchStatusLabel, kAllChoice, {kAllChoice}, kAllChoice};
        // An option is offered only when it would find something, and with both counts at 0 the
        // whole control is left out.
        if (films_.needsDecisionCount > 0) control.options << needsDecisionOption(films_.needsDecisionCount);
        if (films_.matchedCount > 0) control.options << matchedOption(films_.matchedCount);
        if (chosen_.needsDecisionOnly) {
            control.value = needsDecisionOption(films_.needsDecisionCount);
        } else if (chosen_.matchedOnly) {
            control.value = matchedOption(films_.matchedCount);
        }
        controls.push_back(control);
    }
    if (duplicatesCount_ > 0) {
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
    controls.push_back({kCodecLabel, chosen_.codec, films_.codecOptions, kAllChoice});
    controls.push_back({kHdrLabel, chosen_.hdr, films_.hdrOptions, kAllChoice});
    // The options start with "All", so more than one means at least one film names a genre.
    if (films_.genreOptions.size() > 1) {
        // Shows the genre in force rather than the chosen one, so the control reads "All" when the
        // chosen genre has gone from the list, just as the filter applies it.
        controls.push_back({kGenreLabel, choicesInForce().genre, films_.genreOptions, kAllChoice});
    }
    // The neutral option here is "None", unlike the "All" of the filters.
    controls.push_back({kGroupByLabel,
                        groupByGenre_ ? QStringLiteral("Genre") : QStringLiteral("None"),
                        {QStringLiteral("None"), QStringLiteral("Genre")},
                        QStringLiteral("None")});
    return controls;
}

QString MoviesPageState::statusText() const {
    return QStringLiteral("Showing %1 of %2 movies")
        .arg(groupDigits(static_cast<qint64>(visible_.size())),
             groupDigits(static_cast<qint64>(films_.entries.size())));
}

std::vector<MovieGenreGroup> groupMoviesByGenre(const std::vector<MovieListEntry>& entries,
                                                const std::vector<int>& films) {
    std::vector<MovieGenreGroup> groups;
    // Holds places in `groups` rather than pointers, since push_back may move the groups.
    QHash<QString, size_t> byName;
    for (int film : films) {
        const QStringList& genres = entries[static_cast<size_t>(film)].genres;
        // Only the first genre counts, so each film is in one group. A film whose first genre is
        // itself "Unknown" joins those without genres.
        const QString name = genres.isEmpty() ? kUnknownGenre : genres.first();
        auto found = byName.constFind(name);
        if (found == byName.constEnd()) {
            // The size before push_back is the new group's index: 0 for the first name, 1 for the
            // second.
            found = byName.insert(name, groups.size());
            groups.push_back({name, {}});
        }
        groups[*found].films.push_back(film);
    }
    // Names that compare as equal keep the order in which the films first gave them.
    std::stable_sort(groups.begin(), groups.end(), [](const MovieGenreGroup& left, const MovieGenreGroup& right) {
        const bool leftUnknown = left.name == kUnknownGenre;
        const bool rightUnknown = right.name == kUnknownGenre;
        // When just one side is "Unknown", left comes first exactly if right is the unknown one;
        // that puts "Western" before "Unknown" despite the alphabet.
        if (leftUnknown != rightUnknown) return rightUnknown;
        return compareIgnoringCase(left.name, right.name) < 0;
    });
    return groups;
}

}  // namespace vlx
