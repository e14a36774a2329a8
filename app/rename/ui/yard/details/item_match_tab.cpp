#include "app/rename/ui/yard/details/item_match_tab.h"

#include "app/rename/yard/details/item_details_rules.h"
#include "app/rename/yard/details/match_tab_candidates.h"
#include "app/rename/yard/media_item_status.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QVBoxLayout* section(QVBoxLayout* column, const QString& title, QWidget* owner) {
    column->addWidget(toneLabel(title, 14, TextTone::Primary, 600, owner, false));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 12);
    column->addLayout(body);
    return body;
}

}  // namespace

ItemMatchTab::ItemMatchTab(const MediaItem& item, ItemDetailsSession& session, bool onlineMode, bool tvdbLookups,
                           MatchTabCalls calls, QWidget* parent)
    : QWidget(parent), calls_(std::move(calls)), candidates_(matchCandidatesForTab(item)) {
    auto* column = new QVBoxLayout(this);
    if (item.errorLog && !item.errorLog->trimmed().isEmpty()) {
        QVBoxLayout* body = section(column, QStringLiteral("Last error"), this);
        QLabel* error = toneLabel(item.errorLog->trimmed(), 12, TextTone::Primary, 400, this);
        error->setObjectName(QStringLiteral("match-last-error"));
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(paletteOf(this).errorTextColor().name()));
        body->addWidget(error);
    }
    if (item.type == QLatin1String(yard_type::Unknown)) {
        QVBoxLayout* body = section(column, QStringLiteral("Could not tell if this is TV or a movie"), this);
        body->addWidget(
            toneLabel(QStringLiteral("Choose one to look it up. If it is neither, skip this and use the Rename tab."),
                      12, TextTone::Secondary, 400, this));
        auto* row = new QHBoxLayout;
        for (auto [label, type, name] : {std::tuple{"Treat as TV", yard_type::Tv, "match-treat-as-tv"},
                                         std::tuple{"Treat as movie", yard_type::Movie, "match-treat-as-movie"}}) {
            QPushButton* button = secondaryButton(QString::fromLatin1(label), this);
            button->setObjectName(QString::fromLatin1(name));
            connect(button, &QPushButton::clicked, this,
                    [this, type] { calls_.chooseType(QString::fromLatin1(type)); });
            row->addWidget(button);
        }
        row->addStretch(1);
        body->addLayout(row);
    }
    const bool tv = item.type == QLatin1String(yard_type::Tv);
    if (tv || item.type == QLatin1String(yard_type::Movie)) addVersionSection(item, tv);
    if (tv) addNumbersSection(item, session, onlineMode, tvdbLookups);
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
        QLabel* log = toneLabel(*item.matchDebugLog, 11, TextTone::Muted, 400, this);
        log->setObjectName(QStringLiteral("match-log"));
        log->setTextInteractionFlags(Qt::TextSelectableByMouse);
        log->setVisible(false);
        connect(expander, &QToolButton::toggled, log, [expander, log](bool open) {
            expander->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            log->setVisible(open);
        });
        body->addWidget(expander, 0, Qt::AlignLeft);
        body->addWidget(log);
    }
    column->addStretch(1);
}

void ItemMatchTab::addVersionSection(const MediaItem& item, bool tv) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    QVBoxLayout* body = section(
        column, tv ? QStringLiteral("Detected show versions") : QStringLiteral("Detected movie versions"), this);
    if (candidates_.empty()) {
        body->addWidget(toneLabel(
            tv ? QStringLiteral("No shows were found for this file. Check the file name, then use Rescan in the "
                                "header — or rename it directly on the Rename tab.")
               : QStringLiteral("No matches were found for this title. Check the file name, then use Rescan in the "
                                "header — or rename it directly on the Rename tab."),
            12, TextTone::Secondary, 400, this));
        return;
    }
    body->addWidget(toneLabel(tv ? QStringLiteral("Pick the show this file belongs to. ★ marks close title matches.")
                                 : QStringLiteral("Pick the release this file is. ★ marks close title matches."),
                              12, TextTone::Secondary, 400, this));
    auto* versions = new QComboBox(this);
    versions->setObjectName(QStringLiteral("match-versions"));
    versions->setAccessibleName(QStringLiteral("Select version"));
    int current = -1;
    for (std::size_t index = 0; index < candidates_.size(); ++index) {
        versions->addItem(candidateChoiceLabel(candidates_[index]));
        if (current < 0 && isCurrentCandidate(item, candidates_[index])) current = static_cast<int>(index);
    }
    // Nothing is picked until the user picks: a list that opens on a candidate
    // would otherwise apply it as soon as it is touched.
    versions->setPlaceholderText(QStringLiteral("Select version"));
    versions->setCurrentIndex(current);
    connect(versions, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(candidates_.size())) calls_.chooseCandidate(candidates_[index]);
    });
    body->addWidget(versions);
}

void ItemMatchTab::addNumbersSection(const MediaItem& item, ItemDetailsSession& session, bool onlineMode,
                                     bool tvdbLookups) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    QVBoxLayout* body = section(column, QStringLiteral("Find episode"), this);
    const std::optional<QString> note = findEpisodeUnavailableNote(onlineMode, tvdbLookups);
    QLabel* search = toneLabel(note ? QStringLiteral("Not available yet: ") + *note
                                    : QStringLiteral("Searching for an episode by show name is not available in this "
                                                     "version."),
                               12, TextTone::Secondary, 400, this);
    search->setObjectName(QStringLiteral("match-find-episode-note"));
    body->addWidget(search);

    const QString show = firstCandidateName(item.candidatesJson);
    body->addWidget(toneLabel(show.isEmpty() ? QStringLiteral("No show selected — pick from Detected show versions.")
                                             : QStringLiteral("Current show: ") + show,
                              12, TextTone::Primary, 400, this));
    auto* row = new QHBoxLayout;
    for (auto [field, name, caption] : {std::tuple{&session.season, "match-season", "Season"},
                                        std::tuple{&session.episode, "match-episode", "Episode"}}) {
        auto* box = new QLineEdit(*field, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setInputMethodHints(Qt::ImhDigitsOnly);
        box->setMaximumWidth(80);
        connect(box, &QLineEdit::textEdited, this, [field](const QString& text) { *field = text; });
        row->addWidget(toneLabel(QString::fromLatin1(caption), 12, TextTone::Secondary, 400, this, false));
        row->addWidget(box);
    }
    QPushButton* apply = secondaryButton(QStringLiteral("Apply current Season/Episode"), this);
    apply->setObjectName(QStringLiteral("match-apply-numbers"));
    apply->setToolTip(QStringLiteral("Uses the Season / Episode typed on the Details tab; this file only."));
    apply->setEnabled(!show.isEmpty() && (item.tmdbId || item.tvdbId));
    connect(apply, &QPushButton::clicked, this, [this] { calls_.applyCurrentNumbers(); });
    row->addWidget(apply);
    row->addStretch(1);
    body->addLayout(row);
}

}  // namespace vlx
