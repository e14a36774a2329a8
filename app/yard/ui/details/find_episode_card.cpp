/*
 * Lets the user find a show, load a season of it and apply one episode to the item. A search fills
 * a result list, a chosen result becomes the current show, and the seasons area then leads to
 * episode rows whose button hands show, season and episode to the owner's callback. Lookups run in
 * the background and answer on the card's thread, where a generation number discards answers that
 * a newer request has overtaken. What is on display is kept in members, and the show methods
 * rebuild their area from them, so a change of state has to be followed by the matching rebuild.
 * Typed numbers go straight into the shared session, which must outlive the card.
 */
#include "app/yard/ui/details/find_episode_card.h"

#include "app/core/guarded_continuation.h"
#include "app/identify/ui/backend_error_notice.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/details/episode_choice.h"
#include "app/yard/details/item_details_rules.h"
#include "app/yard/details/match_tab_candidates.h"
#include "app/yard/ui/details/background_answer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Empties a holder so that it can be filled again. The widgets are hidden now but deleted later,
// because the rebuild is often started by a click on one of them, and deleting the sender inside
// its own signal would pull the running handler away. Direct children are enough, since their
// descendants go with them.
void clearChildren(QWidget* holder) {
    for (QWidget* child : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    // The layout has to go at once: a widget that still has a layout does not accept a new one. On
    // the first fill there is none, and deleting null does nothing.
    delete holder->layout();
}

QLabel* iconLabel(Glyph glyph, const QColor& colour, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(glyphPixmap(glyph, colour, 14, parent->devicePixelRatioF()));
    return icon;
}

QLabel* italicHint(const QString& text, QWidget* parent) {
    QLabel* hint = toneLabel(text, 12, TextTone::Secondary, 400, parent);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    return hint;
}

}  // namespace

// Builds the fixed rows once and leaves empty holders for the parts that change. When
// `unavailable` holds a reason, the card still appears, but its inputs are disabled and the reason
// is shown in a bar and as tooltips. Items of type Tv search for series, every other type for
// films.
FindEpisodeCard::FindEpisodeCard(const MediaItem& item, const MatchTabState& start, ItemDetailsSession& session,
                                 MatchLookups lookups, std::optional<QString> unavailable, FindEpisodeCardCalls calls,
                                 QWidget* parent)
    : MatchSectionCard(QStringLiteral("Find episode"),
                       QStringLiteral("The show name is pre-filled from the file. Edit and search to pick a different "
                                      "show (e.g. the UK vs US version), then load its seasons and pick the episode."),
                       false, parent),
      session_(session),
      lookups_(std::move(lookups)),
      unavailable_(std::move(unavailable)),
      calls_(std::move(calls)),
      searchKind_(item.type == YardItemType::Tv ? ManualSearchKind::series : ManualSearchKind::film),
      show_(start.currentShow),
      selectedSeason_(start.selectedSeason) {
    setObjectName(QStringLiteral("match-find-episode"));
    showTag_ = new QLabel(this);
    showTag_->setObjectName(QStringLiteral("find-episode-show-tag"));
    // The same 160 pixels are used to shorten the text in showCurrentShow; change both together.
    showTag_->setMaximumWidth(160);
    trailing()->addWidget(showTag_);

    QVBoxLayout* column = body();
    if (unavailable_) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("find-episode-unavailable"));
        auto* barRow = new QHBoxLayout(bar);
        barRow->addWidget(iconLabel(Glyph::Warning, paletteOf(this).cautionIconColor(), bar), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(toneLabel(QStringLiteral("Not available yet"), 12, TextTone::Primary, 600, bar, false));
        texts->addWidget(toneLabel(*unavailable_, 12, TextTone::Secondary, 400, bar));
        barRow->addLayout(texts, 1);
        column->addWidget(bar);
    }

    auto* searchRow = new QHBoxLayout;
    showName_ = new QLineEdit(start.showNameText, this);
    showName_->setObjectName(QStringLiteral("find-episode-show-name"));
    showName_->setPlaceholderText(QStringLiteral("e.g. Example Show, or a TheTVDB id or link"));
    year_ = new QLineEdit(start.yearText, this);
    year_->setObjectName(QStringLiteral("find-episode-year"));
    year_->setPlaceholderText(QStringLiteral("Year"));
    year_->setFixedWidth(64);
    auto* search = new QToolButton(this);
    search->setObjectName(QStringLiteral("find-episode-search"));
    search->setText(QStringLiteral("⌕"));
    search->setToolTip(unavailable_.value_or(QStringLiteral("Search")));
    for (QLineEdit* box : {showName_, year_}) {
        connect(box, &QLineEdit::returnPressed, this, &FindEpisodeCard::runShowSearch);
        box->setEnabled(!unavailable_);
    }
    connect(search, &QToolButton::clicked, this, &FindEpisodeCard::runShowSearch);
    search->setEnabled(!unavailable_);
    searchRow->addWidget(showName_, 1);
    searchRow->addWidget(year_);
    searchRow->addWidget(search);
    column->addLayout(searchRow);

    searchArea_ = new QWidget(this);
    column->addWidget(searchArea_);
    showBar_ = new QWidget(this);
    showBar_->setObjectName(QStringLiteral("find-episode-show-bar"));
    auto* bar = new QHBoxLayout(showBar_);
    showIcon_ = new QLabel(showBar_);
    bar->addWidget(showIcon_);
    showText_ = new ElidedLabel({}, 1, showBar_);
    showText_->setObjectName(QStringLiteral("find-episode-current-show"));
    bar->addWidget(showText_, 1);
    column->addWidget(showBar_);
    seasonsArea_ = new QWidget(this);
    column->addWidget(seasonsArea_);
    // The season and episode of the Details tab, typed here as well.
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(toneLabel(QStringLiteral("Season"), 12, TextTone::Secondary, 400, this, false));
    QLineEdit* seasonBox = sessionBox(session_.season, QStringLiteral("match-season"));
    // A second listener beside the one in sessionBox: that one stores the raw text, this one moves
    // the selected season along when the text is a positive number. Typing 4 selects season 4,
    // while 0 or an empty box keeps the earlier season. Nothing is loaded by typing.
    connect(seasonBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const std::optional<int> season = boxNumber(text); season && *season > 0) selectedSeason_ = *season;
    });
    numbers->addWidget(seasonBox);
    numbers->addWidget(toneLabel(QStringLiteral("Episode"), 12, TextTone::Secondary, 400, this, false));
    numbers->addWidget(sessionBox(session_.episode, QStringLiteral("match-episode")));
    applyCurrent_ = new PrimaryButton(QStringLiteral("Apply current Season/Episode"), this);
    applyCurrent_->setObjectName(QStringLiteral("match-apply-numbers"));
    applyCurrent_->setToolTip(
        unavailable_.value_or(QStringLiteral("Uses the Season / Episode typed on the Details tab; this file only.")));
    applyCurrent_->setEnabled(!unavailable_);
    // No override here, so the season comes from the session text.
    connect(applyCurrent_, &QPushButton::clicked, this, [this] { applyCurrentShowEpisode(std::nullopt); });
    numbers->addWidget(applyCurrent_);
    numbers->addStretch(1);
    column->addLayout(numbers);

    // These fills come last because they use widgets made above; showCurrentShow, for one, touches
    // the tag, the bar and the apply button.
    showSearchArea();
    showCurrentShow();
    showSeasons();
}

void FindEpisodeCard::setCurrentShow(const CurrentShow& show) {
    show_ = show;
    seasonsLoaded_ = false;
    showCurrentShow();
    showSeasons();
}

// Starts a search and returns at once. The year counts only if the whole trimmed text is a number:
// "2005" is passed on, "2005?" or an empty box searches without a year.
void FindEpisodeCard::runShowSearch() {
    if (unavailable_ || !lookups_.searchShows) return;
    const QString query = showName_->text().trimmed();
    bool isYear = false;
    const int yearValue = year_->text().trimmed().toInt(&isYear);
    const std::optional<int> year = isYear ? std::optional(yearValue) : std::nullopt;
    // searchRunning_ shows the ring; searchShown_ keeps the area open once the answer is in. Both
    // are set before the rebuild, which reads them.
    searchRunning_ = true;
    searchShown_ = true;
    searchResults_.clear();
    triedLanguages_.clear();
    showSearchArea();
    // If a search with number 4 is followed by one with number 5, the answer to 4 no longer
    // matches the counter and is dropped, whichever of them finishes first.
    const quint64 generation = ++searchGeneration_;
    // The work function holds copies of the lookup, the text, the kind and the year, so it never
    // reads the card's members from another thread.
    auto future = answerInBackground<ShowSearchAnswer>(
        lookups_.runInBackground,
        [search = lookups_.searchShows, query, kind = searchKind_, year] { return search(query, kind, year); });
    continueOnThreadOf(this, future, [this, generation](const ShowSearchAnswer& answer) {
        if (generation != searchGeneration_) return;
        searchRunning_ = false;
        // An error does not end the handling: results that came along with it are still listed.
        if (answer.serviceError) showBackendErrorOver(this, *answer.serviceError);
        searchResults_ = answer.results;
        triedLanguages_ = answer.triedLanguages;
        showSearchArea();
    });
}

// Makes a search result the current show and closes the result list. A result with no id, or with
// id 0, is ignored and the list stays open.
void FindEpisodeCard::useSearchResult(const Json& result) {
    const std::optional<qint64> id = candidateId(result);
    if (!id || *id == 0) return;
    const QString name = candidateDisplayName(result);
    searchResults_.clear();
    searchShown_ = false;
    showSearchArea();
    setCurrentShow(CurrentShow{*id, name, isTvdbOnlyCandidate(result)});
    // Replacing the text starts no new search, because searches are tied to Enter and the search
    // button, not to text changes.
    showName_->setText(name);
    showName_->setCursorPosition(static_cast<int>(name.size()));
}

// Loads in two steps: first the show's season count, then the episodes of the selected season.
// Once the count is known the first step is skipped. Without a current show nothing happens.
void FindEpisodeCard::loadSeasons() {
    if (!show_) return;
    if (seasonsLoaded_) return loadSeasonEpisodes(selectedSeason_);
    if (!show_->tvdbOnly) return;  // seasons are known for TheTVDB shows only
    // Set before the rebuild, so that the season list with its progress ring takes the place of
    // the load button while the lookup runs.
    loadingEpisodes_ = true;
    showSeasons();
    // The counter is shared with loadSeasonEpisodes, so a newer load of either kind makes this
    // one's answer stale.
    const quint64 generation = ++loadGeneration_;
    const qint64 showId = show_->id;
    auto future = answerInBackground<std::optional<ShowSeasons>>(
        lookups_.runInBackground, [lookups = lookups_, showId] { return loadShowSeasons(lookups, showId); });
    continueOnThreadOf(this, future, [this, generation](const std::optional<ShowSeasons>& seasons) {
        // A stale answer leaves loadingEpisodes_ alone, because the flag now belongs to the newer
        // load.
        if (generation != loadGeneration_) return;
        loadingEpisodes_ = false;
        // Without an answer the season count stays as it was. If it is still 0, the rebuild brings
        // the load button back and the user can try again.
        if (!seasons) return showSeasons();
        if (seasons->name && show_) {
            show_->name = *seasons->name;
            showCurrentShow();
        }
        // Count and flag are stored before the episode load starts, since its first rebuild
        // already draws the season list from the count.
        seasonCount_ = seasons->count;
        seasonsLoaded_ = true;
        loadSeasonEpisodes(selectedSeason_);
    });
}

// Loads one season's episodes and turns each failure handled here into a value, so that the card
// can show the reason in place of the list. The show id and its kind are copied before the work
// starts, as show_ may change meanwhile.
void FindEpisodeCard::loadSeasonEpisodes(int season) {
    if (!show_) return;
    loadingEpisodes_ = true;
    showSeasons();
    const quint64 generation = ++loadGeneration_;
    const qint64 showId = show_->id;
    const bool tvdb = show_->tvdbOnly;
    episodesError_.reset();
    using Loaded = Result<std::vector<SeasonEpisodeRecord>>;
    auto future = answerInBackground<Loaded>(
        lookups_.runInBackground, [load = lookups_.seasonEpisodes, showId, season, tvdb]() -> Loaded {
            if (!tvdb) return tl::make_unexpected(QStringLiteral("This show has no TheTVDB show id."));
            // Having no lookup function counts as an empty season, not as an error, so the card
            // offers the typed numbers instead of a failure message.
            if (!load) return std::vector<SeasonEpisodeRecord>();
            try {
                return load(showId, season);
            } catch (const std::exception& failure) {
                // The exception must not leave the work function; its text becomes the second line
                // of the error shown by showSeasons.
                return tl::make_unexpected(QString::fromUtf8(failure.what()));
            }
        });
    continueOnThreadOf(this, future, [this, generation](const Loaded& loaded) {
        if (generation != loadGeneration_) return;
        // A failure empties the list too. Otherwise rows from the previous load would stay, and
        // the error, which is shown only when there are no episodes, would not appear.
        episodes_ = loaded.value_or(std::vector<SeasonEpisodeRecord>());
        if (!loaded) episodesError_ = loaded.error();
        loadingEpisodes_ = false;
        showSeasons();
    });
}

// Writes the choice to the session as well as to the card, because the apply button reads its
// season from the session. Choosing season 2 stores "2" there and loads season 2.
void FindEpisodeCard::selectSeason(int season) {
    selectedSeason_ = season;
    session_.season = QString::number(season);
    loadSeasonEpisodes(season);
}

// The season is the override if given, else the session's number, else 1; the episode is the
// session's number, else 1. With "3" and an empty episode this applies season 3, episode 1. The
// last argument is false for numbers taken this way and true for a row of the episode list.
void FindEpisodeCard::applyCurrentShowEpisode(std::optional<int> seasonOverride) {
    if (!show_ || !calls_.applyEpisode) return;
    const int season = seasonOverride ? *seasonOverride : boxNumber(session_.season).value_or(1);
    const int episode = boxNumber(session_.episode).value_or(1);
    calls_.applyEpisode(show_->candidate(), season, episode, false);
}

// Draws one of three states: the ring alone while a search runs, nothing before a search or after
// a show was taken, otherwise the answer.
void FindEpisodeCard::showSearchArea() {
    clearChildren(searchArea_);
    auto* column = new QVBoxLayout(searchArea_);
    column->setContentsMargins(0, 0, 0, 0);
    if (searchRunning_) {
        auto* ring = new ProgressRing(18, 2, searchArea_);
        ring->setObjectName(QStringLiteral("find-episode-searching"));
        column->addWidget(ring, 0, Qt::AlignLeft);
    }
    if (!searchShown_ || searchRunning_) return;
    if (const std::optional<QString> note = searchLanguageNote(triedLanguages_)) {
        auto* row = new QHBoxLayout;
        row->addWidget(iconLabel(Glyph::Info, paletteOf(this).infoTextColor(), searchArea_));
        QLabel* text = toneLabel(*note, 12, TextTone::Secondary, 400, searchArea_);
        text->setObjectName(QStringLiteral("find-episode-language-note"));
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    // The language note above stays even when nothing was found; just the heading and the rows are
    // left out.
    if (searchResults_.empty()) return;
    column->addWidget(toneLabel(QStringLiteral("Search results — pick a show to load seasons:"), 12,
                                TextTone::Secondary, 400, searchArea_));
    auto* scroll = new QScrollArea(searchArea_);
    scroll->setObjectName(QStringLiteral("find-episode-results"));
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(160);
    auto* rows = new QWidget(scroll);
    auto* list = new QVBoxLayout(rows);
    for (std::size_t index = 0; index < searchResults_.size(); ++index) {
        const Json& result = searchResults_[index];
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        const QString name = candidateDisplayName(result);
        auto* title = new ElidedLabel(name, 1, rows);
        title->setToolTip(name);
        texts->addWidget(title);
        if (const QString year = plausibleYearIn(trimmedTextOf(fieldOf(result, "first_air_date"))); !year.isEmpty())
            texts->addWidget(toneLabel(year, 11, TextTone::Muted, 400, rows, false));
        row->addLayout(texts, 1);
        auto* use = new PrimaryButton(QStringLiteral("Use this show"), rows);
        use->setObjectName(QStringLiteral("find-episode-use-%1").arg(index));
        // The button keeps its own copy of the result. useSearchResult clears searchResults_ while
        // still working, so a reference into that list would dangle.
        connect(use, &QPushButton::clicked, this, [this, result] { useSearchResult(result); });
        row->addWidget(use);
        list->addLayout(row);
    }
    scroll->setWidget(rows);
    column->addWidget(scroll);
}

void FindEpisodeCard::showCurrentShow() {
    const AppPalette palette = paletteOf(this);
    QString text;
    if (show_) {
        text = QStringLiteral("Current show: ") + show_->name;
        showIcon_->setPixmap(glyphPixmap(Glyph::Check, palette.successColor(), 14, devicePixelRatioF()));
        // The selector names the bar, so its labels do not inherit the background. HexArgb keeps
        // the colour's transparency, which the default colour name would drop.
        showBar_->setStyleSheet(QStringLiteral("#find-episode-show-bar { background: %1; border-radius: 6px; }")
                                    .arg(palette.successBackgroundColor().name(QColor::HexArgb)));
        const QString tag = QStringLiteral("• ") + show_->name;
        // The label does not shorten text itself, so it is cut here and the full name goes into
        // the tooltip.
        showTag_->setText(showTag_->fontMetrics().elidedText(tag, Qt::ElideRight, 160));
        showTag_->setToolTip(tag);
    } else {
        text = QStringLiteral("No show selected — search above or pick from Detected show versions.");
        showIcon_->setPixmap(glyphPixmap(Glyph::Info, palette.cautionIconColor(), 14, devicePixelRatioF()));
        showBar_->setStyleSheet(QStringLiteral("#find-episode-show-bar { border: 1px solid %1; border-radius: 6px; }")
                                    .arg(palette.cautionTintColor().name()));
        showTag_->clear();
    }
    showTag_->setVisible(show_.has_value());
    showText_->setFullText(text);
    showText_->setToolTip(text);
    applyCurrent_->setVisible(show_.has_value());
}

// Makes a box that writes each user edit into `field`. The lambda keeps a reference to the
// caller's string, not to a local, so the string must live as long as the box. textEdited reports
// typing but not setText.
QLineEdit* FindEpisodeCard::sessionBox(QString& field, const QString& name) {
    auto* box = new QLineEdit(field, this);
    box->setObjectName(name);
    box->setMaximumWidth(80);
    box->setEnabled(!unavailable_);
    connect(box, &QLineEdit::textEdited, this, [&field](const QString& text) { field = text; });
    return box;
}

// Rebuilds the whole seasons area from the members. It runs at the start and at the end of a load,
// so it has to cope with a partly known state, such as a load in progress with no season count
// yet.
void FindEpisodeCard::showSeasons() {
    clearChildren(seasonsArea_);
    // The old list and caption are about to be deleted. Clearing the pointers lets showEpisodeList
    // see that there is nothing to fill.
    episodeList_ = nullptr;
    episodeCaption_ = nullptr;
    auto* column = new QVBoxLayout(seasonsArea_);
    column->setContentsMargins(0, 0, 0, 0);
    if (!show_) {
        column->addWidget(italicHint(QStringLiteral("Search for a show above or pick from 'Detected show versions', "
                                                    "then load seasons & episodes."),
                                     seasonsArea_));
        return;
    }
    if (seasonCount_ < 1 && !loadingEpisodes_) {
        auto* load = new PrimaryButton(literalAmpersands(QStringLiteral("Load seasons & episodes")), seasonsArea_);
        load->setObjectName(QStringLiteral("find-episode-load-seasons"));
        load->setEnabled(!unavailable_);
        connect(load, &QPushButton::clicked, this, [this] {
            // Read at the click, not when the button was made, because the session's season may
            // have changed since. Without a positive number the earlier selection stands.
            if (const std::optional<int> season = boxNumber(session_.season); season && *season > 0)
                selectedSeason_ = *season;
            loadSeasons();
        });
        column->addWidget(load, 0, Qt::AlignLeft);
    } else {
        auto* row = new QHBoxLayout;
        auto* seasons = new QComboBox(seasonsArea_);
        seasons->setObjectName(QStringLiteral("find-episode-season-choice"));
        // At least one entry, so the list is usable during the first load, when the count is 0,
        // and clamp gets a valid range. With 5 seasons and season 8 selected, the box shows the
        // last entry, index 4.
        const int count = std::max(1, seasonCount_);
        for (int season = 1; season <= count; ++season) seasons->addItem(QStringLiteral("Season %1").arg(season));
        seasons->setCurrentIndex(std::clamp(selectedSeason_, 1, count) - 1);
        seasons->setEnabled(!unavailable_);
        // `activated` reports choices by the user, not changes made by code, so rebuilding the box
        // does not start another load. Index 0 is season 1.
        connect(seasons, &QComboBox::activated, this, [this](int index) { selectSeason(index + 1); });
        row->addWidget(seasons);
        if (loadingEpisodes_) {
            auto* ring = new ProgressRing(18, 2, seasonsArea_);
            ring->setObjectName(QStringLiteral("find-episode-loading"));
            row->addWidget(ring);
        } else {
            auto* refresh = new QToolButton(seasonsArea_);
            refresh->setObjectName(QStringLiteral("find-episode-refresh"));
            refresh->setText(QStringLiteral("↻"));
            refresh->setToolTip(QStringLiteral("Refresh episodes"));
            refresh->setEnabled(!unavailable_);
            connect(refresh, &QToolButton::clicked, this, [this] { loadSeasonEpisodes(selectedSeason_); });
            row->addWidget(refresh);
        }
        row->addStretch(1);
        column->addLayout(row);
    }
    // This does not depend on loadingEpisodes_: during a reload the rows already held stay below
    // the ring until the answer replaces them.
    if (!episodes_.empty()) {
        column->addWidget(
            toneLabel(QStringLiteral("Filter episodes by title"), 12, TextTone::Secondary, 400, seasonsArea_, false));
        auto* filter = new QLineEdit(filter_, seasonsArea_);
        filter->setObjectName(QStringLiteral("find-episode-filter"));
        filter->setPlaceholderText(QStringLiteral("Type part of the episode title"));
        // Typing refills the list alone. Rebuilding the whole area would replace this box and take
        // the focus away after each letter. The text is kept in filter_, so a later rebuild starts
        // with the same filter.
        connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
            filter_ = text;
            showEpisodeList();
        });
        column->addWidget(filter);
        episodeCaption_ = toneLabel({}, 12, TextTone::Secondary, 400, seasonsArea_, false);
        episodeCaption_->setObjectName(QStringLiteral("find-episode-count"));
        column->addWidget(episodeCaption_);
        auto* scroll = new QScrollArea(seasonsArea_);
        // The holder is filled again with each filter change while the scroll area stays, so its
        // size has to follow its contents.
        scroll->setWidgetResizable(true);
        scroll->setMaximumHeight(240);
        episodeList_ = new QWidget(scroll);
        episodeList_->setObjectName(QStringLiteral("find-episode-list"));
        scroll->setWidget(episodeList_);
        column->addWidget(scroll);
        showEpisodeList();
    } else if (!loadingEpisodes_ && episodesError_) {
        auto* failed = new QWidget(seasonsArea_);
        failed->setObjectName(QStringLiteral("find-episode-error"));
        auto* row = new QHBoxLayout(failed);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(iconLabel(Glyph::Warning, paletteOf(this).cautionIconColor(), failed), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        for (const QString& line :
             {QStringLiteral("Could not load episodes for season %1.").arg(selectedSeason_), *episodesError_})
            texts->addWidget(toneLabel(line, 12, TextTone::Secondary, 400, failed));
        row->addLayout(texts, 1);
        column->addWidget(failed);
    } else if (!loadingEpisodes_ && seasonsLoaded_) {
        // Reached after a load that found nothing. seasonsLoaded_ keeps this message away until a
        // season count has been fetched.
        column->addWidget(toneLabel(QStringLiteral("No episodes listed for this season. Enter Season and Episode and "
                                                   "click Apply."),
                                    12, TextTone::Secondary, 400, seasonsArea_));
        auto* row = new QHBoxLayout;
        auto* apply = new PrimaryButton(QStringLiteral("Apply this S/E"), seasonsArea_);
        apply->setObjectName(QStringLiteral("find-episode-apply-typed"));
        apply->setEnabled(!unavailable_);
        // Falls back to the selected season when the session holds no number, where the other
        // apply button would fall back to 1. With an empty season text and season 3 selected, this
        // applies season 3.
        connect(apply, &QPushButton::clicked, this,
                [this] { applyCurrentShowEpisode(boxNumber(session_.season).value_or(selectedSeason_)); });
        row->addWidget(apply);
        row->addStretch(1);
        column->addLayout(row);
    }
}

// Fills the holder made by showSeasons, and does nothing when there is none.
void FindEpisodeCard::showEpisodeList() {
    if (!episodeList_) return;
    clearChildren(episodeList_);
    auto* list = new QVBoxLayout(episodeList_);
    const std::vector<ListedEpisode> rows = listedEpisodes(episodes_, filter_, selectedSeason_);
    // The count is taken after filtering: 22 rows without a filter read "Episodes: 22", 4 rows
    // left by one read "Episodes: 4 matching". A filter of spaces alone counts as none here.
    episodeCaption_->setText(QStringLiteral("Episodes: %1%2")
                                 .arg(rows.size())
                                 .arg(filter_.trimmed().isEmpty() ? QString() : QStringLiteral(" matching")));
    for (const ListedEpisode& episode : rows) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        auto* title = new ElidedLabel(episode.title, 2, episodeList_);
        title->setToolTip(episode.title);
        texts->addWidget(title);
        if (!episode.year.isEmpty()) texts->addWidget(toneLabel(episode.year, 11, TextTone::Muted, 400, episodeList_));
        row->addLayout(texts, 1);
        auto* apply = new PrimaryButton(QStringLiteral("Apply"), episodeList_);
        apply->setObjectName(QStringLiteral("find-episode-apply-s%1e%2").arg(episode.season).arg(episode.episode));
        // The numbers are copied because `rows` ends with this method. The session is written
        // before the callback, so an owner that reads it there finds the same episode; without a
        // show or a callback it stays unchanged.
        connect(apply, &QPushButton::clicked, this, [this, season = episode.season, number = episode.episode] {
            if (!show_ || !calls_.applyEpisode) return;
            session_.season = QString::number(season);
            session_.episode = QString::number(number);
            calls_.applyEpisode(show_->candidate(), season, number, true);
        });
        row->addWidget(apply);
        list->addLayout(row);
    }
    // Takes up the spare height, so that a few rows stay together at the top.
    list->addStretch(1);
}

}  // namespace vlx
