/*
 * Draws the stored match disagreements as chips, foldable headers and cards, and draws them again
 * from memory whenever something changes. The setters and click handlers change issues_,
 * gonePaths_, headerText_, state_ or busy_ and then call rebuild, which gets a flat list of rows
 * from the rules and turns each row into a widget. A press on a card's action goes through
 * runAdviceAction, which marks the issue's id busy, redraws and calls the page's handler; the
 * handler's done call clears the mark and redraws. As this is widget code, the done call has to
 * arrive on the UI thread too.
 */
#include "app/match_audit/ui/disagreements_view.h"

#include "app/browse/ui/fix_match/match_id_links_row.h"
#include "app/servers/server_records.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

using match_audit::AdviceAction;
using match_audit::DisagreementKind;
using match_audit::DisagreementRow;

namespace {

// The kind's colour in this theme; the secondary text colour for a kind
// without one.
QColor kindTint(DisagreementKind kind, const QWidget* widget) {
    // Each kind has a brighter tint for the dark theme and a deeper one for the light theme. The
    // choice is made at the time of drawing, so a theme switch needs a redraw to show.
    const bool dark = paletteOf(widget).isDark();
    switch (kind) {
    case DisagreementKind::wrongEpisode: return QColor(dark ? 0xFFB74D : 0xF57C00);
    case DisagreementKind::differentTitles: return QColor(dark ? 0xFFB0A6 : 0x961212);
    case DisagreementKind::looseMatch: return QColor(dark ? 0xFDE047 : 0x854D0E);
    case DisagreementKind::spellingOnly: return QColor(dark ? 0x86EFAC : 0x166534);
    // Leaves the switch for the palette colour below. As there is no default label, a compiler
    // that checks switches can point out a kind added later without a case.
    case DisagreementKind::notIdentified: break;
    }
    return widget->palette().color(QPalette::PlaceholderText);
}

// The tint at 12 % opacity, for backgrounds behind text. HexArgb writes the alpha in front, as
// #AARRGGBB, which Qt style sheets read; the plain name() would drop the alpha and fill the
// background with the full tint.
QString lightOf(const QColor& tint) {
    QColor light = tint;
    light.setAlphaF(0.12);
    return light.name(QColor::HexArgb);
}

// " S01E02" when either number is set, a missing one written 00.
QString numbersText(const std::optional<qint64>& season, const std::optional<qint64>& episode) {
    // The leading space lets callers append the result straight to a title. Two digits are a
    // minimum: season 1 without an episode gives " S01E00", season 12 with episode 105 gives "
    // S12E105".
    if (!season && !episode) return {};
    return QStringLiteral(" S%1E%2")
        .arg(season.value_or(0), 2, 10, QLatin1Char('0'))
        .arg(episode.value_or(0), 2, 10, QLatin1Char('0'));
}

// Takes what follows the last separator of either style, as a path may come from a Windows or a
// Unix machine. In "/tv/Show/a.mkv" the last slash is at 8, so the name starts at 9. Without a
// separator both searches give -1, and -1 + 1 = 0 keeps the whole text.
QString fileNameOf(const QString& path) {
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

// The library's own path wins when it is set and not empty; otherwise the issue's filePath stands
// in. The card uses this for both the file name and its tooltip, so the two agree.
QString shownPath(const ServerMatchIssue& issue) {
    return issue.localFilePath && !issue.localFilePath->isEmpty() ? *issue.localFilePath : issue.filePath;
}

}  // namespace

// Builds the fixed frame once and leaves the changing content to rebuild. The settings are kept by
// reference, so they must outlive this view; the handlers are moved in and owned.
DisagreementsView::DisagreementsView(const SettingsStore& settings, DisagreementActionHandlers handlers, QWidget* parent)
    : QWidget(parent), settings_(settings), handlers_(std::move(handlers)) {
    setObjectName(QStringLiteral("disagreementsView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* pane = new ScrollPane;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    chips_ = new QHBoxLayout;
    column->addLayout(chips_);
    auto* toolbar = new QHBoxLayout;
    // The filter sits in the toolbar, outside the layouts that rebuild empties, so the field keeps
    // its focus and cursor while each typed character redraws the list.
    filter_ = new QLineEdit;
    filter_->setObjectName(QStringLiteral("disagreementFilter"));
    filter_->setPlaceholderText(QStringLiteral("Filter by title or file…"));
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.filterText = text.trimmed();
        rebuild();
    });
    toolbar->addWidget(filter_, 1);
    toolbar->addWidget(toneLabel(QStringLiteral("Sort"), 12, TextTone::Secondary, 400, nullptr, false));
    sort_ = comboBox(QStringLiteral("title"),
                     comboOptions({{QStringLiteral("title"), QStringLiteral("Title A–Z")},
                                   {QStringLiteral("rows"), QStringLiteral("Most rows first")}}),
                     [this](const QString& value) {
                         // A value other than "rows" sorts by title, which matches the box's
                         // starting choice.
                         state_.sort = value == u"rows" ? match_audit::DisagreementSort::byRows
                                                        : match_audit::DisagreementSort::byTitle;
                         rebuild();
                     });
    sort_->setObjectName(QStringLiteral("disagreementSort"));
    toolbar->addWidget(sort_);
    everyKind_ = secondaryButton(QStringLiteral("Show every kind"));
    connect(everyKind_, &QPushButton::clicked, this, [this] {
        state_.selectedKind.reset();
        rebuild();
    });
    toolbar->addWidget(everyKind_);
    column->addLayout(toolbar);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(6);
    column->addLayout(rows_);
    column->addStretch(1);
    pane->setWidget(content);
    outer->addWidget(pane);
    // Must come after chips_, rows_ and everyKind_ are made, since rebuild uses the three without
    // checking them.
    rebuild();
    // The kinds' tints are drawn into style sheets: a switch between the light
    // and the dark theme draws the list again in the other tints.
    new RestyleHook(this, [this] {
        // The hook can fire for restyles that leave the theme as it was; comparing with the last
        // drawn theme skips those. rebuild stores the new value, so one switch causes one redraw
        // here.
        if (drawnDark_ != paletteOf(this).isDark()) rebuild();
    });
}

// The chosen kind, filter, sort and folds live in state_, and running actions in busy_ by issue
// id. An issue that returns in the new list under the same id therefore still shows its progress
// ring.
void DisagreementsView::setIssues(std::vector<ServerMatchIssue> issues) {
    issues_ = std::move(issues);
    rebuild();
}

void DisagreementsView::setGonePaths(QSet<QString> paths) {
    gonePaths_ = std::move(paths);
    rebuild();
}

void DisagreementsView::setHeaderText(const QString& text) {
    headerText_ = text;
    rebuild();
}

// An issue without a library path does not count as gone. The comparison is by exact text, so the
// page has to supply paths spelled as they are in localFilePath.
bool DisagreementsView::isGone(const ServerMatchIssue& issue) const {
    return issue.localFilePath && !issue.localFilePath->isEmpty() && gonePaths_.contains(*issue.localFilePath);
}

bool DisagreementsView::offers(AdviceAction action, const ServerMatchIssue& issue) const {
    return match_audit::isActionAvailable(action, issue, isGone(issue));
}

// Looks at the key alone, so an entry in the map counts as a working handler and must hold a
// callable function.
OfferedAction DisagreementsView::offerOf(AdviceAction action) const {
    return OfferedAction::backedBy(handlers_.contains(action));
}

void DisagreementsView::runAdviceAction(AdviceAction action, const ServerMatchIssue& issue) {
    const auto handler = handlers_.find(action);
    // Ends quietly when the action has no handler or this issue already has one running. The mark
    // is per issue, so actions on different issues can run side by side.
    if (handler == handlers_.end() || busy_.contains(issue.id)) return;
    busy_.insert(issue.id);
    // Redraws before the handler starts, so the card already shows the ring. The issue passed in
    // may be the copy held by the pressed button's connection; it survives this call because
    // rebuild defers the deletion of old widgets.
    rebuild();
    // The done call may come long after the press, when the view is gone, hence the guarded
    // pointer. It captures the id instead of the issue, as the id is enough to clear the mark. A
    // handler that does not call done leaves the card busy.
    handler->second(issue, [view = QPointer<DisagreementsView>(this), id = issue.id] {
        if (!view) return;
        view->busy_.remove(id);
        view->rebuild();
    });
}

void DisagreementsView::rebuild() {
    drawnDark_ = paletteOf(this).isDark();
    for (QBoxLayout* layout : {static_cast<QBoxLayout*>(chips_), static_cast<QBoxLayout*>(rows_)}) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            // Taking an item out of a layout does not delete its widget. The deletion is put off
            // because rebuild is often called from a click on one of these very widgets, which
            // must live until its handler returns. Stretch items have no widget.
            if (QWidget* widget = item->widget()) widget->deleteLater();
            delete item;
        }
    }
    if (!headerText_.isEmpty()) {
        QLabel* header = toneLabel(headerText_, 12, TextTone::Secondary, 400, nullptr, false);
        header->setObjectName(QStringLiteral("disagreementAgreementLine"));
        rows_->addWidget(header);
    }
    // The counts come from the whole list, not from the filtered rows, so the chips keep their
    // numbers while the user types or picks a kind.
    for (const auto& [kind, count] : match_audit::disagreementCounts(issues_))
        if (count > 0) chips_->addWidget(chip(kind, count));
    chips_->addStretch(1);
    everyKind_->setVisible(state_.selectedKind.has_value());

    // The rows come in display order and name their issues by index into issues_, so the list must
    // stay unchanged until the loop ends.
    const std::vector<DisagreementRow> rows = match_audit::buildDisagreementRows(issues_, state_);
    for (const DisagreementRow& row : rows) {
        if (row.type == DisagreementRow::Type::kindHeader) {
            rows_->addWidget(kindHeader(row));
        } else if (row.type == DisagreementRow::Type::groupHeader) {
            rows_->addWidget(groupHeader(row));
        } else {
            rows_->addWidget(issueCard(issues_[row.issueIndex], row.kind));
        }
    }
    if (rows.empty()) {
        const QString nothing = state_.filterText.isEmpty()
                                    ? QStringLiteral("Nothing here.")
                                    : QStringLiteral("No rows match \"%1\".").arg(state_.filterText);
        rows_->addWidget(toneLabel(nothing, 13, TextTone::Muted));
    }
}

QWidget* DisagreementsView::chip(DisagreementKind kind, int count) {
    const QColor tint = kindTint(kind, this);
    auto* button = new QPushButton;
    button->setObjectName(u"disagreementChip-" + match_audit::disagreementKindName(kind));
    button->setToolTip(match_audit::disagreementKindDescription(kind));
    // With no kind selected the optional is empty and equals none of the kinds, so no chip is
    // drawn as selected.
    const bool selected = state_.selectedKind == kind;
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border-radius: 8px; "
                                         "border: 1px solid %1; background: %2; }")
                              .arg(selected ? tint.name() : QStringLiteral("transparent"),
                                   selected ? lightOf(tint) : QStringLiteral("transparent")));
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* number = new QLabel(QString::number(count));
    number->setStyleSheet(u"color: " + tint.name() + u"; font-size: 20pt; font-weight: 700;");
    layout->addWidget(number);
    layout->addWidget(toneLabel(match_audit::disagreementKindLabel(kind), 12, TextTone::Primary, 600, nullptr, false));
    // A push button works out its size from its own text and icon, not from a layout placed inside
    // it. Without this minimum the number and label would be cut.
    button->setMinimumSize(layout->sizeHint());
    connect(button, &QPushButton::clicked, this, [this, kind] {
        // A second press on the selected chip lifts the selection, the same as "Show every kind".
        if (state_.selectedKind == kind) {
            state_.selectedKind.reset();
        } else {
            state_.selectedKind = kind;
        }
        rebuild();
    });
    return button;
}

QWidget* DisagreementsView::kindHeader(const DisagreementRow& row) {
    auto* button = new QToolButton;
    button->setObjectName(u"disagreementKind-" + match_audit::disagreementKindName(row.kind));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setArrowType(row.open ? Qt::DownArrow : Qt::RightArrow);
    button->setAutoRaise(true);
    button->setText(QStringLiteral("%1 (%2)  ·  %3")
                        .arg(match_audit::disagreementKindLabel(row.kind))
                        .arg(row.count)
                        .arg(match_audit::disagreementKindDescription(row.kind)));
    button->setStyleSheet(u"QToolButton { font-weight: 600; border-left: 4px solid " +
                          kindTint(row.kind, this).name() + u"; padding-left: 6px; }");
    // Copies the kind, as the row belongs to a list that is gone once rebuild returns. The set
    // holds folded kinds: a first press adds the kind, the next one removes it.
    connect(button, &QToolButton::clicked, this, [this, kind = row.kind] {
        if (state_.collapsedKinds.contains(kind)) {
            state_.collapsedKinds.remove(kind);
        } else {
            state_.collapsedKinds.insert(kind);
        }
        rebuild();
    });
    return button;
}

QWidget* DisagreementsView::groupHeader(const DisagreementRow& row) {
    auto* button = new QToolButton;
    button->setObjectName(u"disagreementGroup-" + row.groupKey);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setArrowType(row.open ? Qt::DownArrow : Qt::RightArrow);
    button->setAutoRaise(true);
    button->setText(QStringLiteral("%1 — %2 files").arg(row.title).arg(row.count));
    // Works the other way round from the kind headers: the set holds the opened groups, so a
    // title's files stay folded until the user opens them. The key is copied because the row does
    // not outlive the redraw.
    connect(button, &QToolButton::clicked, this, [this, key = row.groupKey] {
        if (state_.expandedGroups.contains(key)) {
            state_.expandedGroups.remove(key);
        } else {
            state_.expandedGroups.insert(key);
        }
        rebuild();
    });
    return button;
}

// Builds a card from both sides' titles, the file and the advice, then adds the buttons. The
// object name carries the issue's id, and the style sheet selects by that name so the border stays
// off the frames inside.
QWidget* DisagreementsView::issueCard(const ServerMatchIssue& issue, DisagreementKind kind) {
    const QColor tint = kindTint(kind, this);
    const match_audit::DisagreementAdvice advice = match_audit::classifyDisagreement(issue);
    auto* card = new QFrame;
    card->setObjectName(u"disagreementCard-" + QString::number(issue.id));
    card->setStyleSheet(u"QFrame#disagreementCard-" + QString::number(issue.id) + u" { border-left: 4px solid " +
                        tint.name() + u"; padding-left: 8px; }");
    auto* layout = new QHBoxLayout(card);
    auto* left = new QVBoxLayout;
    const auto sideLine = [&](const QString& caption, const std::optional<QString>& title,
                              const std::optional<qint64>& season, const std::optional<qint64>& episode,
                              match_audit::DisagreementSide side) {
        auto* line = new QHBoxLayout;
        line->addWidget(toneLabel(caption + title.value_or(QStringLiteral("—")) + numbersText(season, episode), 13,
                                  TextTone::Primary, 400, nullptr, false));
        // Made inside the card: a row without a parent would show as a window of its own.
        auto* links = new MatchIdLinksRow(settings_, {}, card);
        links->setLinks(match_audit::issueLinks(issue, side));
        line->addWidget(links);
        line->addStretch(1);
        left->addLayout(line);
    };
    sideLine(servers::serverLabel(issue.serverType) + u": ", issue.serverTitle, issue.serverSeason,
             issue.serverEpisode, match_audit::DisagreementSide::server);
    sideLine(QStringLiteral("VLX: "), issue.localTitle, issue.localSeason, issue.localEpisode,
             match_audit::DisagreementSide::local);
    QLabel* file = toneLabel(fileNameOf(shownPath(issue)), 12, TextTone::Secondary, 400, nullptr, false);
    file->setToolTip(shownPath(issue));
    left->addWidget(file);
    QLabel* badge = toneLabel(u"Recommended: " + match_audit::adviceActionLabel(advice.action, issue.serverType) +
                                  u"  " + advice.text,
                              12, TextTone::Primary);
    badge->setStyleSheet(u"background: " + lightOf(tint) + u"; padding: 2px 6px; border-radius: 4px;");
    left->addWidget(badge);
    const bool gone = isGone(issue);
    if (gone) left->addWidget(toneLabel(u"⚠ " + match_audit::fileGoneNotice(), 12, TextTone::Secondary));
    layout->addLayout(left, 1);

    // A busy card ends here with the ring and gets no buttons, so a second action cannot be
    // started from it. The range 0 to 0 makes the bar run without a percentage.
    if (busy_.contains(issue.id)) {
        auto* ring = new QProgressBar;
        ring->setRange(0, 0);
        ring->setMaximumWidth(80);
        layout->addWidget(ring);
        return card;
    }
    // The advice can name an action that does not apply to this issue, for instance once its file
    // is gone. The badge then still shows the advice, but there is no main button.
    if (offers(advice.action, issue)) {
        auto* main = new PrimaryButton(match_audit::adviceActionLabel(advice.action, issue.serverType));
        main->setObjectName(u"disagreementAction-" + QString::number(issue.id));
        offerOf(advice.action).applyTo(*main, QString());
        // Keeps its own copy of the issue, since the reference points into issues_, which
        // setIssues replaces.
        connect(main, &QPushButton::clicked, this,
                [this, action = advice.action, issue] { runAdviceAction(action, issue); });
        layout->addWidget(main);
    }
    // The card owns the menu, because a tool button does not take ownership of the menu it is
    // given.
    auto* menu = new QMenu(card);
    for (const AdviceAction action : match_audit::kAdviceActions) {
        if (action == advice.action || !offers(action, issue)) continue;
        offerOf(action).applyTo(*menu->addAction(match_audit::adviceActionLabel(action, issue.serverType), this,
                                                 [this, action, issue] { runAdviceAction(action, issue); }),
                                QString());
    }
    // Disabled entries count as content, so More also appears when the other actions lack a
    // handler.
    if (!menu->isEmpty()) {
        auto* more = new QToolButton;
        more->setObjectName(u"disagreementMore-" + QString::number(issue.id));
        more->setText(QStringLiteral("More"));
        more->setPopupMode(QToolButton::InstantPopup);
        more->setMenu(menu);
        layout->addWidget(more);
    }
    return card;
}

}  // namespace vlx
