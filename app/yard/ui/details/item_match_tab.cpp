/*
 * Builds the page on which a user confirms what a file is, as a single column filled from top to
 * bottom in the constructor. Which cards appear depends on the item: its type, its error and match
 * logs, its ids and the analysis handed in. The user's choices leave through the callbacks in
 * `calls_`. For a TV item the version card and the Find episode card work as a pair: picking a
 * version, or a show from the search panel, sets the show that the episode card works on. That is
 * why the episode card is created before the version card, although it sits below it.
 */
#include "app/yard/ui/details/item_match_tab.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/details/item_details_rules.h"
#include "app/yard/details/match_tab_candidates.h"
#include "app/yard/media_item_status.h"
#include "app/yard/ui/details/find_episode_card.h"
#include "app/yard/ui/details/match_cards.h"
#include "app/yard/ui/details/no_match_search_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The returned layout is already nested in `column`, which owns it, so callers just add widgets to
// it. The bottom margin of 12 separates one section from the next.
QVBoxLayout* section(QVBoxLayout* column, const QString& title, QWidget* owner) {
    column->addWidget(toneLabel(title, 14, TextTone::Primary, 600, owner, false));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 12);
    column->addLayout(body);
    return body;
}

}  // namespace

// The item is read while the tab is being built, and the class has no method to load another one,
// so a changed item needs a new tab. The click handlers set here and in addVersionCard() capture
// `this` and copied values, not `item`, because that reference may be gone by the time of a click.
ItemMatchTab::ItemMatchTab(const MediaItem& item, ItemDetailsSession& session, MatchTabInputs inputs,
                           MatchTabCalls calls, QWidget* parent)
    : QWidget(parent), calls_(std::move(calls)), candidates_(matchCandidatesForTab(item)) {
    auto* column = new QVBoxLayout(this);
    // The two handlers look up `calls_` at the moment of the click and do nothing when the pane
    // left that callback empty.
    if (inputs.contentAnalysis) {
        column->addWidget(makeContentAnalysisCard(*inputs.contentAnalysis,
                                                  {[this] {
                                                       if (calls_.acceptContentAnalysis) calls_.acceptContentAnalysis();
                                                   },
                                                   [this] {
                                                       if (calls_.closeContentAnalysis) calls_.closeContentAnalysis();
                                                   }},
                                                  this));
    }
    // A log of nothing but white space counts as no error, so no empty section appears.
    if (item.errorLog && !item.errorLog->trimmed().isEmpty()) {
        QVBoxLayout* body = section(column, QStringLiteral("Last error"), this);
        QLabel* error = toneLabel(item.errorLog->trimmed(), 12, TextTone::Error, 400, this);
        error->setObjectName(QStringLiteral("match-last-error"));
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->addWidget(error);
    }
    // With an unknown type neither the version card nor the episode card is built below. These two
    // buttons are then the way forward on this tab.
    if (item.type == YardItemType::Unknown) {
        auto* card = new MatchSectionCard(
            QStringLiteral("Could not tell if this is TV or a movie"),
            QStringLiteral("Choose one to look it up. If it is neither, skip this and use the Rename tab."), true,
            this);
        auto* row = new QHBoxLayout;
        for (auto [label, type, name] : {std::tuple{"Treat as TV", YardItemType::Tv, "match-treat-as-tv"},
                                         std::tuple{"Treat as movie", YardItemType::Movie, "match-treat-as-movie"}}) {
            auto* button = new PrimaryButton(QString::fromLatin1(label), card);
            button->setObjectName(QString::fromLatin1(name));
            connect(button, &QPushButton::clicked, this, [this, type] { calls_.chooseType(type); });
            row->addWidget(button);
        }
        row->addStretch(1);
        card->body()->addLayout(row);
        column->addWidget(card);
    }
    const bool tv = item.type == YardItemType::Tv;
    // One starting state feeds both the episode card and the search panel.
    const MatchTabState start = matchTabStartingState(item);
    // Created here but added to the column further down. addVersionCard() needs the pointer to
    // wire its search panel and version list to this card.
    if (tv) {
        findEpisode_ = new FindEpisodeCard(item, start, session, inputs.lookups,
                                           findEpisodeUnavailableNote(inputs.onlineMode, inputs.tvdbLookups),
                                           {calls_.applyEpisode}, this);
    }
    // Movies get the version card without an episode card, so `findEpisode_` stays null for them
    // and the code that uses it has to check.
    if (tv || item.type == YardItemType::Movie) addVersionCard(item, tv, inputs, start);
    if (findEpisode_) column->addWidget(findEpisode_);
    if (item.tmdbId || item.tvdbId) {
        auto* credit = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setPixmap(glyphPixmap(Glyph::Info, paletteOf(this).textMutedColor(), 14, devicePixelRatioF()));
        credit->addWidget(icon);
        credit->addWidget(toneLabel(QStringLiteral("Metadata from TheTVDB"), 12, TextTone::Muted, 400, this, false));
        credit->addStretch(1);
        column->addLayout(credit);
    }
    if (item.matchDebugLog && !item.matchDebugLog->isEmpty()) {
        QVBoxLayout* body = section(column, QStringLiteral("Match logic"), this);
        body->addWidget(
            toneLabel(QStringLiteral("How VLX arrived at this match."), 12, TextTone::Secondary, 400, this));
        auto* expander = new QToolButton(this);
        expander->setObjectName(QStringLiteral("match-log-summary"));
        expander->setText(matchLogSummary(*item.matchDebugLog));
        expander->setCheckable(true);
        expander->setArrowType(Qt::RightArrow);
        expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        expander->setAutoRaise(true);
        auto* log = new MatchLogicText(*item.matchDebugLog, this);
        log->setObjectName(QStringLiteral("match-log"));
        // Hidden explicitly, so that showing the tab does not show the log with it. It appears
        // when the expander is toggled.
        log->setVisible(false);
        connect(expander, &QToolButton::toggled, log, [expander, log](bool open) {
            // The arrow does not follow the checked state by itself, so it is turned by hand along
            // with the log.
            expander->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            log->setVisible(open);
        });
        body->addWidget(expander, 0, Qt::AlignLeft);
        body->addWidget(log);
    }
    column->addStretch(1);
}

// Adds the card that lists the candidates or, when there are none, offers a search (TV) or a hint
// (movie). Called from the constructor, after the column is installed and, for TV, after
// `findEpisode_` is set.
void ItemMatchTab::addVersionCard(const MediaItem& item, bool tv, const MatchTabInputs& inputs,
                                  const MatchTabState& start) {
    // The cast relies on the constructor having installed a QVBoxLayout as the tab's own layout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // An empty subtitle makes MatchSectionCard leave the label out. Without candidates there is
    // nothing to pick, so the sentence would mislead.
    const QString subtitle = candidates_.empty() ? QString()
                             : tv ? QStringLiteral("Pick the show this file belongs to. ★ marks close title matches.")
                                  : QStringLiteral("Pick the release this file is. ★ marks close title matches.");
    auto* card =
        new MatchSectionCard(tv ? QStringLiteral("Detected show versions") : QStringLiteral("Detected movie versions"),
                             subtitle, item.status == YardStatus::Ambiguous, this);
    card->setObjectName(QStringLiteral("match-versions-card"));
    if (inputs.applying) {
        auto* ring = new ProgressRing(16, 2, card);
        ring->setObjectName(QStringLiteral("match-applying"));
        card->trailing()->addWidget(ring);
    }
    column->addWidget(card);
    if (candidates_.empty()) {
        if (tv && findEpisode_) {
            FindEpisodeCard* target = findEpisode_;
            auto* panel = new NoMatchSearchPanel(
                inputs.lookups, start.showNameText, [target](const CurrentShow& show) { target->setCurrentShow(show); },
                card);
            // One "Show name" for the panel and the Find episode card.
            connect(panel->searchBox(), &QLineEdit::textEdited, target->showNameBox(), &QLineEdit::setText);
            connect(target->showNameBox(), &QLineEdit::textChanged, panel->searchBox(), [panel](const QString& text) {
                // Typing in the search box comes back here through the other box with the same
                // text. Setting it again would move the cursor to the end, which would disturb
                // someone editing in the middle of a name.
                if (panel->searchBox()->text() != text) panel->searchBox()->setText(text);
            });
            card->body()->addWidget(panel);
        } else {
            card->body()->addWidget(toneLabel(
                QStringLiteral("No matches were found for this title. Check the file name, then use Rescan in the "
                               "header — or rename it directly on the Rename tab."),
                12, TextTone::Secondary, 400, card));
        }
        return;
    }
    auto* versions = new QComboBox(card);
    versions->setObjectName(QStringLiteral("match-versions"));
    versions->setAccessibleName(QStringLiteral("Select version"));
    int current = -1;
    // Entries are added in the order of `candidates_`, so a list index is also a vector index; the
    // handler below depends on that. If several candidates count as current, the first one wins.
    for (std::size_t index = 0; index < candidates_.size(); ++index) {
        versions->addItem(candidateChoiceLabel(candidates_[index]));
        if (current < 0 && isCurrentCandidate(item, candidates_[index])) current = static_cast<int>(index);
    }
    // Nothing is picked until the user picks: a list that opens on a candidate
    // would otherwise apply it as soon as it is touched.
    versions->setPlaceholderText(QStringLiteral("Select version"));
    // An index of -1 shows the placeholder. It must be set explicitly because a combo box selects
    // its first entry when one is added to an empty list without a placeholder.
    versions->setCurrentIndex(current);
    const std::optional<qint64> itemTvdb = item.tvdbId;
    // `activated` reports a choice made by the user and not setCurrentIndex(), so preselecting the
    // current candidate applies nothing.
    connect(versions, &QComboBox::activated, this, [this, itemTvdb](int index) {
        if (index < 0 || index >= static_cast<int>(candidates_.size())) return;
        const Json& candidate = candidates_[static_cast<std::size_t>(index)];
        if (findEpisode_) {
            const qint64 id = candidateId(candidate).value_or(0);
            // The last value is true for a candidate known to TheTVDB alone, or when its id equals
            // the item's own TheTVDB id. With an item id of 500, candidate 500 gives true and
            // candidate 501 depends on the first test. An item without that id never equals a
            // number, not even the fallback 0.
            findEpisode_->setCurrentShow(
                CurrentShow{id, candidateDisplayName(candidate), isTvdbOnlyCandidate(candidate) || itemTvdb == id});
        }
        calls_.chooseCandidate(candidate);
    });
    card->body()->addWidget(versions);
}

}  // namespace vlx
