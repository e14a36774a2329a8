/*
 * Turns a grouped episode list and the user's filter choices into the show entries, counts and
 * texts the page draws. Data flows one way: a grouping or an episode filter goes through
 * rebuildShows, which makes the entries, the two match counts and the name order, and
 * computeVisible then picks the shown indexes. Search, match and duplicate choices need only that
 * last step. The stored choices pass through choicesInForce before use, so a stale choice is
 * ignored but not forgotten. Entries hold indexes and pointers into the current list, so a new
 * grouping has to be followed by a rebuild.
 */
#include "app/browse/tvshows/tv_shows_page_state.h"

#include "app/browse/tvshows/show_facts.h"
#include "app/browse/tvshows/show_status_label.h"
#include "app/identify/metadata/missing_episode_report.h"

#include <QLocale>

#include <algorithm>

namespace vlx {

namespace {

// The count is part of the option text, so chooseFilter recognizes the option by its beginning:
// "Matched (12)" still works after the count has moved to 13.
QString matchedFilterOption(int count) {
    return QStringLiteral("Matched (%1)").arg(count);
}

// Fixed to the English locale, so 1234 reads "1,234" whatever the system language is.
QString groupedCount(qsizetype count) {
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(count));
}

// The three filters combine with "and". An episode without a resolution fails every specific
// resolution, while one without a codec counts as "Unknown" and can be chosen under that name.
bool passesEpisodeFilters(const LibraryEpisode& episode, const QString& resolution, const QString& codec,
                          const QString& hdr) {
    if (resolution != kAllChoice && episode.resolution.value_or(QString()) != resolution) return false;
    if (codec != kAllChoice && episode.videoCodec.value_or(QStringLiteral("Unknown")) != codec) return false;
    // "HDR" and "SDR" go by the flag alone; another choice has to equal the episode's own format,
    // so "HDR10" drops an HDR episode of a different format.
    if (hdr == u"HDR") return episode.isHdr;
    if (hdr == u"SDR") return !episode.isHdr;
    if (hdr != kAllChoice) return episode.hdrFormat == hdr;
    return true;
}

// episodesOf returns a reference, so an unknown show needs an empty list that outlives the call.
const ShowEpisodes kNoEpisodes;

}  // namespace

// The filter choices that apply: a choice the bar cannot show any more (a
// codec or HDR format no episode has now, a match status no show has, no
// duplicates at all) hides nothing, as the bar shows "All" for it.
struct TvShowsPageState::InForce {
    QString resolution;
    QString codec;
    QString hdr;
    bool needsDecisionOnly = false;
    bool matchedOnly = false;
    bool duplicatesOnly = false;
};

// The report source is only remembered here and not owned. It is read when the first grouping with
// shows arrives and has to be alive until then.
TvShowsPageState::TvShowsPageState(const LastMissingEpisodeReport* missingReports, QObject* parent)
    : QObject(parent), missingReports_(missingReports) {}

// Derived anew on each call and never written back, so a codec choice that fell away applies again
// once a later list has that codec. The match and duplicate parts depend on counts of the last
// rebuild, so they are current only after those counts have been renewed.
TvShowsPageState::InForce TvShowsPageState::choicesInForce() const {
    InForce choices;
    // Taken as it is: the bar offers a fixed set of resolutions, so this choice can always be
    // shown.
    choices.resolution = resolutionFilter_;
    choices.codec = grouping_.codecValues.contains(codecFilter_) ? codecFilter_ : kAllChoice;
    choices.hdr = grouping_.hdrValues.contains(hdrFilter_) ? hdrFilter_ : kAllChoice;
    choices.needsDecisionOnly = needsDecisionOnly_ && needsDecisionCount_ > 0;
    choices.matchedOnly = matchedOnly_ && matchedCount_ > 0;
    choices.duplicatesOnly = duplicatesOnly_ && !duplicatesPerShow_.isEmpty();
    return choices;
}

bool TvShowsPageState::episodeFiltersActive(const InForce& choices) const {
    return choices.resolution != kAllChoice || choices.codec != kAllChoice || choices.hdr != kAllChoice;
}

// The order matters: the grouping goes in first because every later step reads it, and the
// duplicates are counted before the rebuild because the visible list may be filtered by them. The
// signals come last, when the new state is complete.
void TvShowsPageState::setGrouping(ShowGrouping grouping, QHash<QString, QString> displayNames) {
    const bool sameList = grouping.episodes == grouping_.episodes;
    grouping_ = std::move(grouping);
    displayNames_ = std::move(displayNames);
    pruneSelections();
    takeMissingCountsOnce();
    // The duplicate counts depend on the grouping's list and the index, so the same list delivered
    // again keeps them.
    if (!sameList) recountDuplicates();
    rebuildShows();
    Q_EMIT filtersChanged();
    Q_EMIT viewChanged();
}

// Names decide the sort order and what a search finds, so a change rebuilds the entries. The
// filter options do not depend on names, hence no filtersChanged.
void TvShowsPageState::setDisplayNames(QHash<QString, QString> displayNames) {
    if (displayNames == displayNames_) return;
    displayNames_ = std::move(displayNames);
    rebuildShows();
}

void TvShowsPageState::setSeasonsStartCollapsed(bool on) {
    // The first call has nothing to compare with and only records the value. Later, dropping the
    // folded sets makes showPageView start each show from the new setting.
    if (lastSeasonsStartCollapsed_ && *lastSeasonsStartCollapsed_ != on) {
        collapsedSeasons_.clear();
        Q_EMIT showPageChanged();
    }
    lastSeasonsStartCollapsed_ = on;
}

void TvShowsPageState::setDuplicates(DuplicatesIndex duplicates) {
    // Sharing the same data proves the index unchanged without comparing its contents; an equal
    // but separate copy is counted again.
    if (duplicates.isSharedWith(duplicates_)) return;
    duplicates_ = std::move(duplicates);
    // Counted before computeVisible, because the first or last duplicate switches a stored
    // duplicates choice on or off.
    recountDuplicates();
    Q_EMIT filtersChanged();
    rebuildVisible();
    Q_EMIT showPageChanged();
}

void TvShowsPageState::setAttentionPaths(QSet<QString> audioFlagged, QSet<QString> compressCandidates) {
    // The page hands the sets in on every redraw: only a change redraws again.
    if (audioFlagged == audioFlaggedPaths_ && compressCandidates == compressCandidatePaths_) return;
    // No rebuild is needed: showCard works the flags out from these sets each time it is asked.
    audioFlaggedPaths_ = std::move(audioFlagged);
    compressCandidatePaths_ = std::move(compressCandidates);
    Q_EMIT showsChanged();
}

void TvShowsPageState::setChosenNames(ChosenNameIndex chosenNames) {
    chosenNames_ = std::move(chosenNames);
    Q_EMIT showPageChanged();
}

void TvShowsPageState::pruneSelections() {
    const EpisodeList& list = grouping_.episodes;
    // An empty or absent list returns before it is recorded, so a moment without episodes does not
    // wipe the selections.
    if (!list || list->empty() || list == lastEpisodeList_) return;
    lastEpisodeList_ = list;
    const qsizetype shows = selectedShows_.size();
    // Checked against the unfiltered grouping, so a selected show that the filters hide stays
    // selected.
    selectedShows_.removeIf([this](const QString& key) { return !grouping_.showEpisodes.contains(key); });
    if (selectedShows_.size() != shows) Q_EMIT showSelectionChanged();
    if (selectedEpisodePaths_.isEmpty()) return;
    QSet<QString> present;
    for (const LibraryEpisode& episode : *list) {
        if (selectedEpisodePaths_.contains(episode.filePath)) present.insert(episode.filePath);
    }
    // The collected set can only be a part of the selection, so equal sizes mean that nothing was
    // lost.
    if (present.size() == selectedEpisodePaths_.size()) return;
    selectedEpisodePaths_ = std::move(present);
    Q_EMIT episodeSelectionChanged();
}

void TvShowsPageState::takeMissingCountsOnce() {
    if (missingLoaded_ || grouping_.showEpisodes.isEmpty()) return;
    // Set before the report is looked at, so an absent source or report is not tried again with
    // later lists.
    missingLoaded_ = true;
    if (missingReports_ == nullptr) return;
    const LastMissingEpisodeReport::Snapshot snapshot = missingReports_->snapshot();
    if (snapshot.report) missingPerSeries_ = missingCountsFrom(*snapshot.report);
}

void TvShowsPageState::recountDuplicates() {
    duplicatesPerShow_ = countDuplicatesPerShow(grouping_, duplicates_);
}

// Works in two stages: first the episode filters produce a map of their own, then every show that
// still has episodes becomes an entry. Only the resolution, codec and HDR parts of the choices are
// used here, as the match counts are still those of the previous build.
void TvShowsPageState::rebuildShows() {
    const InForce choices = choicesInForce();
    filteredShows_.reset();
    if (episodeFiltersActive(choices)) {
        QHash<QString, ShowEpisodes> working;
        episodeCount_ = 0;
        for (const QString& key : grouping_.showKeys) {
            ShowEpisodes passing;
            for (const LibraryEpisode* episode : grouping_.showEpisodes.value(key)) {
                if (passesEpisodeFilters(*episode, choices.resolution, choices.codec, choices.hdr))
                    passing.push_back(episode);
            }
            // A show without a passing episode gets no entry at all, so the counts, the search and
            // currentView treat it as absent.
            if (passing.empty()) continue;
            // Adds what the grouping says each passing episode holds, instead of one per list row,
            // to stay comparable with the unfiltered total.
            for (const LibraryEpisode* episode : passing) episodeCount_ += grouping_.episodesHeldBy(episode);
            working.insert(key, std::move(passing));
        }
        // Has to be in place before the loop below, since episodesOf reads this map whenever it is
        // set.
        filteredShows_ = std::move(working);
    } else {
        episodeCount_ = grouping_.episodeTotal;
    }

    entries_.clear();
    entryOfKey_.clear();
    needsDecisionCount_ = matchedCount_ = 0;
    for (const QString& key : grouping_.showKeys) {
        const ShowEpisodes& episodes = episodesOf(key);
        if (episodes.empty()) continue;
        ShowEntry entry;
        entry.key = key;
        entry.displayName = displayNames_.value(key, key);
        entry.nameKey = entry.displayName.toLower();
        entry.lowerKey = key.toLower();
        entry.status = showStatusOf(episodes);
        // A status rules out a match, so a show is never in both counts: with nine "Matched"
        // episodes and one "Unmatched" it needs a decision and is not counted as matched.
        entry.matched = !entry.status && std::any_of(episodes.begin(), episodes.end(), [](const auto* episode) {
            return episode->matchStatus == u"Matched";
        });
        if (entry.status) ++needsDecisionCount_;
        if (entry.matched) ++matchedCount_;
        // The index is taken before the push, so it is the place the entry is about to get.
        entryOfKey_.insert(key, static_cast<int>(entries_.size()));
        entries_.push_back(std::move(entry));
    }
    byName_.resize(entries_.size());
    for (size_t i = 0; i < byName_.size(); ++i) byName_[i] = static_cast<int>(i);
    // Sorts indexes and leaves the entries in place, so entryOfKey_ stays right. With "Fargo" at 0
    // and "archer" at 1 the result is 1, 0, as lower case puts "archer" first. Equal names keep
    // the order of the grouping.
    std::stable_sort(byName_.begin(), byName_.end(), [this](int left, int right) {
        return entries_[static_cast<size_t>(left)].nameKey < entries_[static_cast<size_t>(right)].nameKey;
    });
    // Runs after the counts are renewed, because choicesInForce drops a match choice whose count
    // is now 0.
    computeVisible();
    Q_EMIT showsChanged();
}

void TvShowsPageState::rebuildVisible() {
    computeVisible();
    Q_EMIT showsChanged();
}

// Walks byName_, so the visible shows come out sorted without another sort. A show has to pass
// every choice in force, and the search text may occur anywhere in its display name or its key,
// ignoring case.
void TvShowsPageState::computeVisible() {
    const InForce choices = choicesInForce();
    const QString search = searchText_.toLower();
    visible_.clear();
    for (int index : byName_) {
        const ShowEntry& entry = entries_[static_cast<size_t>(index)];
        if (choices.needsDecisionOnly && !entry.status) continue;
        if (choices.matchedOnly && !entry.matched) continue;
        if (choices.duplicatesOnly && !duplicatesPerShow_.contains(entry.key)) continue;
        if (!search.isEmpty() && !entry.nameKey.contains(search) && !entry.lowerKey.contains(search)) continue;
        visible_.push_back(index);
    }
}

QStringList TvShowsPageState::visibleKeys() const {
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(visible_.size()));
    for (int index : visible_) keys << entries_[static_cast<size_t>(index)].key;
    return keys;
}

// The reference leads into the filtered map or the grouping, so it must not be kept across a
// rebuild or a new grouping.
const ShowEpisodes& TvShowsPageState::episodesOf(const QString& key) const {
    if (filteredShows_) {
        const auto found = filteredShows_->constFind(key);
        return found != filteredShows_->cend() ? *found : kNoEpisodes;
    }
    const auto found = grouping_.showEpisodes.constFind(key);
    return found != grouping_.showEpisodes.cend() ? *found : kNoEpisodes;
}

int TvShowsPageState::entryIndex(const QString& key) const {
    return entryOfKey_.value(key, -1);
}

QString TvShowsPageState::displayName(const QString& key) const {
    return displayNames_.value(key, key);
}

// Built on demand from the current state. A show the episode filters removed gives a card with no
// episodes and no status, though its name, selection and duplicate count are still filled in.
ShowCardData TvShowsPageState::showCard(const QString& key) const {
    ShowCardData card;
    card.key = key;
    card.displayName = displayName(key);
    card.episodes = episodesOf(key);
    std::vector<std::optional<qint64>> tvdbIds;
    std::vector<std::optional<qint64>> tmdbIds;
    std::vector<AttentionFlags> flags;
    std::optional<qint64> firstSeries;
    for (const LibraryEpisode* episode : card.episodes) {
        tvdbIds.push_back(episode->seriesTvdbId);
        tmdbIds.push_back(episode->seriesTmdbId);
        if (!firstSeries && episode->seriesTvdbId) firstSeries = episode->seriesTvdbId;
        if (!episode->isMissing)
            flags.push_back(attentionFlagsOfEpisode(*episode, audioFlaggedPaths_, compressCandidatePaths_));
    }
    card.seriesTvdbId = mostCommonId(tvdbIds);
    card.seriesTmdbId = mostCommonId(tmdbIds);
    // Stays 0 when no episode has a TVDB id or the counts have nothing for that series.
    card.missingEpisodes = firstSeries ? missingPerSeries_.value(*firstSeries, 0) : 0;
    card.attention = sumAttentionFlags(flags);
    const int entry = entryIndex(key);
    if (entry >= 0) card.status = entries_[static_cast<size_t>(entry)].status;
    card.selected = selectedShows_.contains(key);
    card.duplicatedEpisodes = duplicatesPerShow_.value(key, 0);
    return card;
}

// The total comes from the unfiltered grouping, so it stays the same while filters and search
// shrink the first number.
QString TvShowsPageState::countsText() const {
    return QStringLiteral("Showing %1 of %2 shows")
        .arg(groupedCount(static_cast<qsizetype>(visible_.size())), groupedCount(grouping_.showEpisodes.size()));
}

QString TvShowsPageState::episodeCountText() const {
    return QStringLiteral("%1 episodes").arg(groupedCount(episodeCount_));
}

void TvShowsPageState::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    rebuildVisible();
}

// Match and duplicate choices only hide entries, so computing the visible list again is enough.
// Resolution, codec and HDR change which episodes a show has, and with them its status and the
// counts. An unknown label changes nothing.
void TvShowsPageState::chooseFilter(const QString& label, const QString& option) {
    if (label == kMatchStatusLabel) {
        // Any other option, "All" included, clears both flags, so at most one of them is set.
        needsDecisionOnly_ = option.startsWith(QStringLiteral("Needs a match"));
        matchedOnly_ = option.startsWith(QStringLiteral("Matched"));
        Q_EMIT filtersChanged();
        rebuildVisible();
        return;
    }
    if (label == kDuplicateStatusLabel) {
        duplicatesOnly_ = option != kAllChoice;
        Q_EMIT filtersChanged();
        rebuildVisible();
        return;
    }
    if (label == kResolutionLabel) {
        resolutionFilter_ = option;
    } else if (label == kCodecLabel) {
        codecFilter_ = option;
    } else if (label == kHdrLabel) {
        hdrFilter_ = option;
    } else {
        return;
    }
    // Comes before filtersChanged because the option texts carry counts that this step renews.
    // viewChanged follows since the open show may have lost its last passing episode or regained
    // one.
    rebuildShows();
    Q_EMIT filtersChanged();
    Q_EMIT viewChanged();
}

// Shows the choices in force, not the stored ones. The match and duplicate controls are left out
// when they would offer nothing besides "All".
std::vector<TvFilterControl> TvShowsPageState::filterControls() const {
    const InForce choices = choicesInForce();
    std::vector<TvFilterControl> controls;
    if (needsDecisionCount_ > 0 || matchedCount_ > 0) {
        TvFilterControl control{kMatchStatusLabel, kAllChoice, {kAllChoice}, kAllChoice};
        if (needsDecisionCount_ > 0) control.options << needsDecisionFilterOption(needsDecisionCount_);
        if (matchedCount_ > 0) control.options << matchedFilterOption(matchedCount_);
        if (choices.needsDecisionOnly) {
            // Made by the same call as the option above, so the value equals one of the listed
            // texts exactly.
            control.value = needsDecisionFilterOption(needsDecisionCount_);
        } else if (choices.matchedOnly) {
            control.value = matchedFilterOption(matchedCount_);
        }
        controls.push_back(control);
    }
    if (!duplicatesPerShow_.isEmpty()) {
        const QString option = duplicatesFilterOption(duplicatesPerShow_.size());
        controls.push_back(
            {kDuplicateStatusLabel, choices.duplicatesOnly ? option : kAllChoice, {kAllChoice, option}, kAllChoice});
    }
    controls.push_back(
        {kResolutionLabel,
         choices.resolution,
         {kAllChoice, QStringLiteral("4K"), QStringLiteral("1080p"), QStringLiteral("720p"), QStringLiteral("480p")},
         kAllChoice});
    controls.push_back({kCodecLabel, choices.codec, grouping_.codecValues, kAllChoice});
    controls.push_back({kHdrLabel, choices.hdr, grouping_.hdrValues, kAllChoice});
    return controls;
}

void TvShowsPageState::setViewMode(TvViewMode mode) {
    if (mode == viewMode_) return;
    viewMode_ = mode;
    Q_EMIT viewModeChanged();
}

void TvShowsPageState::toggleShowSelected(const QString& key) {
    // remove tells whether the key was there, so one lookup decides between taking it out and
    // putting it in.
    if (!selectedShows_.remove(key)) selectedShows_.insert(key);
    Q_EMIT showSelectionChanged();
}

void TvShowsPageState::clearShowSelection() {
    if (selectedShows_.isEmpty()) return;
    selectedShows_.clear();
    Q_EMIT showSelectionChanged();
}

void TvShowsPageState::pressSelectAllVisible() {
    if (visible_.empty()) return;
    // Read once before the loop, which changes the very selection it is worked out from. With two
    // of three visible shows ticked, the first press ticks the third and the next press clears all
    // three.
    const bool allSelected = showTickState() == TickState::all;
    for (int index : visible_) {
        const QString& key = entries_[static_cast<size_t>(index)].key;
        if (allSelected) {
            selectedShows_.remove(key);
        } else {
            selectedShows_.insert(key);
        }
    }
    Q_EMIT showSelectionChanged();
}

TickState TvShowsPageState::showTickState() const {
    // The emptiness check is needed because all_of is true for an empty range, which would report
    // "all" with nothing shown.
    if (!visible_.empty() && std::all_of(visible_.begin(), visible_.end(), [this](int index) {
            return selectedShows_.contains(entries_[static_cast<size_t>(index)].key);
        })) {
        return TickState::all;
    }
    // Selected shows that are hidden count too, so the state can be "some" without a visible tick.
    return selectedShows_.isEmpty() ? TickState::none : TickState::some;
}

QStringList TvShowsPageState::selectedShowKeys() const {
    // A QSet has no dependable order; sorting gives bulk actions the same sequence each time.
    QStringList keys(selectedShows_.begin(), selectedShows_.end());
    keys.sort();
    return keys;
}

// Reads the whole episode list and not the filtered map, so a bulk action also gets episodes the
// filters hide. The pointers lead into that list and are valid only as long as it lives.
ShowEpisodes TvShowsPageState::episodesOfShows(const QStringList& keys) const {
    const QSet<QString> wanted(keys.begin(), keys.end());
    ShowEpisodes episodes;
    if (!grouping_.episodes) return episodes;
    for (const LibraryEpisode& episode : *grouping_.episodes) {
        if (wanted.contains(showKeyOf(grouping_.groups, episode))) episodes.push_back(&episode);
    }
    return episodes;
}

void TvShowsPageState::selectOnlyShows(const QStringList& keys) {
    selectedShows_ = QSet<QString>(keys.begin(), keys.end());
    // Forgetting the list seen last makes pruneSelections run even when the current list was
    // already checked.
    lastEpisodeList_.reset();
    pruneSelections();
    Q_EMIT showSelectionChanged();
}

void TvShowsPageState::setScanning(bool scanning) {
    if (scanning == scanning_) return;
    scanning_ = scanning;
    Q_EMIT scanChanged();
}

// Shares scanChanged with setScanning; a repeated text is dropped so that it causes no redraw.
void TvShowsPageState::setScanProgress(const QString& progress) {
    if (progress == scanProgress_) return;
    scanProgress_ = progress;
    Q_EMIT scanChanged();
}

}  // namespace vlx
