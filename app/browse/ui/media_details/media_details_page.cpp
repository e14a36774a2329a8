/*
 * Shows one media entry in full: a header with names and actions over a scrolling body with
 * poster, description, facts, tracks and file path. The constructor builds an empty frame once;
 * showDetails() then fills it, setting the text of lasting labels and rebuilding the pieces whose
 * shape depends on the data. Sizes and colours are left to restyle(), which turns design values
 * into scaled pixels. Extra content and action widgets come from the caller, but the page takes
 * them over and deletes them when they are replaced. The close button moves between the two header
 * rows depending on whether there are actions.
 */
#include "app/browse/ui/media_details/media_details_page.h"

#include "app/browse/ui/attention_chips.h"
#include "app/browse/ui/media_details/media_details_sections.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/description_block.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The poster column is 150 wide (scaled) and keeps a poster's 2:3 shape.
constexpr double kPosterWidth = 150;
// 150 × 3 / 2 = 225; change the two together.
constexpr double kPosterHeight = 225;
constexpr int kDescriptionLines = 8;

// The points lie on a fixed grid whatever `size` is: the shaft runs along y = 12 from x = 5 to 20,
// and the head opens 6 units above and below it, at y = 6 and 18.
QPixmap backArrowGlyph(const QColor& colour, int size, qreal ratio) {
    return gridGlyphPixmap(size, ratio, [&colour](QPainter& p) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(5, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    });
}

// With no text on the button, the tooltip also serves as the name screen readers announce.
QToolButton* iconButton(const QString& tooltip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Deletes at once rather than with deleteLater(), so it must not be reached from a signal of a
// widget inside `layout`. The widget goes first because only its item still leads to it.
void deleteLayoutItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace

// The order matters: showDescription() and restyle() use widgets and layouts that the two builders
// create, so the builders run first and the hook comes last.
MediaDetailsPage::MediaDetailsPage(QIcon posterPlaceholder, BackgroundRunner posterRunner, QWidget* parent)
    : ShortcutPage([this] { Q_EMIT closeRequested(); }, nullptr, {}, parent) {
    setObjectName(QStringLiteral("media-details-page"));
    // Relies on the base class having installed a QVBoxLayout by now; the cast does not check it.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildBody(std::move(posterPlaceholder), std::move(posterRunner)), 1);
    showDescription();
    new RestyleHook(this, [this] { restyle(); });
}

QWidget* MediaDetailsPage::buildHeader() {
    auto* header = new QWidget(this);
    auto* rows = new QVBoxLayout(header);
    firstRow_ = new QHBoxLayout;
    // The back button has no label until showDetails() supplies one, since the wording depends on
    // the entry.
    back_ = iconButton(QString(), QStringLiteral("media-details-back"), header);
    connect(back_, &QToolButton::clicked, this, &MediaDetailsPage::closeRequested);
    firstRow_->addWidget(back_, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    title_ = new ElidedLabel(QString(), 2, header);
    title_->setObjectName(QStringLiteral("media-details-title"));
    names->addWidget(title_);
    subtitle_ = new ElidedLabel(QString(), 2, header);
    subtitle_->setObjectName(QStringLiteral("media-details-subtitle"));
    names->addWidget(subtitle_);
    firstRow_->addLayout(names, 1);
    rows->addLayout(firstRow_);

    actionsRow_ = new QWidget(header);
    auto* second = new QHBoxLayout(actionsRow_);
    second->setContentsMargins(0, 0, 0, 0);
    actionsArea_ = new QVBoxLayout;
    actionsArea_->setContentsMargins(0, 0, 0, 0);
    second->addLayout(actionsArea_, 1);
    rows->addWidget(actionsRow_);
    close_ = iconButton(QStringLiteral("Close"), QStringLiteral("media-details-close"), header);
    connect(close_, &QToolButton::clicked, this, &MediaDetailsPage::closeRequested);
    // No actions are held yet, so this puts the button in the first row and hides the actions row.
    // It needs both rows to exist, hence its place at the end.
    placeCloseButton();
    return header;
}

// Lays out the body with empty areas that showDetails() and setExtra() fill later. The gaps
// between them go through addGap() so that restyle() can scale them, which is why the layouts' own
// spacing is zero.
QWidget* MediaDetailsPage::buildBody(QIcon posterPlaceholder, BackgroundRunner posterRunner) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("media-details-body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below hands it to the scroll area.
    auto* content = new QWidget;
    scroll->setWidget(content);
    body_ = new QVBoxLayout(content);
    body_->setSpacing(0);

    posterRow_ = new QHBoxLayout;
    poster_ = new PosterThumbnail({}, std::move(posterPlaceholder), kPosterHeight, std::move(posterRunner), content);
    posterRow_->addWidget(poster_, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->setSpacing(0);
    summary_ = scaledTextLabel(QString(), 12, PaletteRole::TextSecondary, 400, content);
    summary_->setObjectName(QStringLiteral("media-details-summary"));
    side->addWidget(summary_);
    chipsArea_ = new QWidget(content);
    new QVBoxLayout(chipsArea_);
    side->addWidget(chipsArea_);
    addGap(side, 10);
    descriptionArea_ = new QVBoxLayout;
    side->addLayout(descriptionArea_);
    addGap(side, 12);
    extraArea_ = new QVBoxLayout;
    side->addLayout(extraArea_);
    side->addStretch(1);
    posterRow_->addLayout(side, 1);
    body_->addLayout(posterRow_);

    addGap(body_, 16);
    body_->addWidget(sectionHeading(QStringLiteral("Details"), content));
    addGap(body_, 6);
    factsArea_ = new QVBoxLayout;
    body_->addLayout(factsArea_);

    addGap(body_, 16);
    body_->addWidget(sectionHeading(QStringLiteral("Audio and subtitle tracks"), content));
    addGap(body_, 6);
    tracksArea_ = new QVBoxLayout;
    body_->addLayout(tracksArea_);

    addGap(body_, 16);
    body_->addWidget(sectionHeading(QStringLiteral("File"), content));
    addGap(body_, 4);
    auto* pathRow = new QHBoxLayout;
    path_ = new ElidedLabel(QString(), 2, content);
    path_->setObjectName(QStringLiteral("media-details-path"));
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathRow->addWidget(path_, 1);
    copyPath_ = iconButton(QStringLiteral("Copy the full path"), QStringLiteral("media-details-copy-path"), content);
    // Reads details_ at the click, so it copies the whole path of the entry shown at that moment,
    // not the shortened text on the label.
    connect(copyPath_, &QToolButton::clicked, this,
            [this] { copyToClipboardWithNotice(this, details_.path, QStringLiteral("path")); });
    pathRow->addWidget(copyPath_, 0, Qt::AlignTop);
    body_->addLayout(pathRow);
    addGap(body_, 24);
    body_->addStretch(1);
    return scroll;
}

// The spacer starts at height 0 and is remembered with its design height for restyle(). The layout
// owns it while gaps_ keeps a bare pointer, so a layout with gaps must not be emptied through
// deleteLayoutItems().
void MediaDetailsPage::addGap(QVBoxLayout* layout, double design) {
    auto* gap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(gap);
    gaps_.emplace_back(gap, design);
}

// Can be called again for the same entry: labels are overwritten, while chips, facts and tracks
// are deleted and made anew.
void MediaDetailsPage::showDetails(const MediaDetails& details, const PosterThumbnail::Source& poster) {
    // Compared before details_ is overwritten; afterwards the two would always be equal and a new
    // description would never appear.
    const bool sameDescription = details.description == details_.description;
    details_ = details;
    back_->setToolTip(details.backLabel);
    back_->setAccessibleName(details.backLabel);
    title_->setFullText(details.title);
    subtitle_->setFullText(details.subtitle);
    subtitle_->setVisible(!details.subtitle.isEmpty());
    poster_->setSource(poster);
    summary_->setText(details.summaryLine);

    deleteLayoutItems(chipsArea_->layout());
    if (details.chips.anySet()) chipsArea_->layout()->addWidget(new AttentionChips(details.chips, 1, chipsArea_));
    chipsArea_->setVisible(details.chips.anySet());
    // Pieces made again show at once, not on the next turn of the event loop.
    const auto replace = [](QVBoxLayout* area, QWidget* piece) {
        deleteLayoutItems(area);
        area->addWidget(piece);
        piece->show();
    };

    // An unchanged description keeps its block, so text the reader has expanded stays expanded
    // when, say, only the tracks differ. A different one starts collapsed.
    if (!sameDescription) {
        descriptionExpanded_ = false;
        showDescription();
    }
    replace(factsArea_, detailsRows(details.facts));
    replace(tracksArea_, trackList(details.tracks));
    const QStringList lines = trackLines();
    // Logged only when the title or the lines differ from the last entry logged, so repeated
    // updates do not flood the log.
    if (lines != loggedTrackLines_ || details.title != loggedTitle_) {
        // The walkthroughs read what the page lists.
        qInfo().noquote() << QStringLiteral("MediaDetailsPage: tracks of \"%1\": %2")
                                 .arg(details.title, lines.join(QStringLiteral(" | ")));
        loggedTrackLines_ = lines;
        loggedTitle_ = details.title;
    }
    path_->setFullText(details.path);
}

// Replaces the block with one made from details_. The block reports each expansion into
// descriptionExpanded_, from which a later block takes its starting state.
void MediaDetailsPage::showDescription() {
    delete description_;
    description_ = new DescriptionBlock(
        details_.description.value_or(QString()), descriptionExpanded_,
        [this](bool expanded) { descriptionExpanded_ = expanded; }, nullptr, kDescriptionLines);
    descriptionArea_->addWidget(description_);
}

void MediaDetailsPage::setExtra(QWidget* extra) {
    // Without this test, passing the widget already held would delete it and then add the dead
    // pointer.
    if (extra_ == extra) return;
    delete extra_;
    extra_ = extra;
    if (extra == nullptr) return;
    extraArea_->addWidget(extra);
    extra->show();
}

// Takes ownership of `actions`. Widgets held before and not listed again are deleted; those listed
// again survive. Going from a, b to b, c deletes a, lifts b out of the old wrapping row, deletes
// that row, and puts b and c into a new one.
void MediaDetailsPage::setActions(const QList<QWidget*>& actions) {
    for (const QPointer<QWidget>& held : std::as_const(actions_)) {
        // The QPointer is null if the widget was already destroyed elsewhere, so it is not deleted
        // twice.
        if (held && !actions.contains(held.data())) delete held.data();
    }
    actions_.clear();
    for (QWidget* kept : actions) {
        actionsArea_->removeWidget(kept);
        // Deleting the wrapping row deletes its children, so a kept widget has to leave it first.
        // setParent() also hides the widget, which is one reason for the show() calls further
        // down.
        if (actionsWrap_ && kept->parent() == actionsWrap_) kept->setParent(actionsRow_);
    }
    delete actionsWrap_;
    // This layout belonged to the widget just deleted. It stays null for zero or one action, and
    // restyle() tests for that.
    actionsLayout_ = nullptr;
    // One action takes the whole row, so a bar that wraps its own buttons
    // wraps them at the row's width; several wrap as a row of their own.
    if (actions.size() == 1) {
        actionsArea_->addWidget(actions.front());
        actions.front()->show();
    } else if (!actions.isEmpty()) {
        actionsWrap_ = new QWidget(actionsRow_);
        actionsLayout_ = new WrappingRowLayout(actionsWrap_);
        for (QWidget* action : actions) actionsLayout_->addWidget(action);
        actionsArea_->addWidget(actionsWrap_);
        actionsWrap_->show();
    }
    for (QWidget* action : actions) {
        action->show();
        actions_.append(action);
    }
    // Must follow the filling of actions_, which decides the row. restyle() comes after it because
    // a new wrapping layout has no scaled spacing yet.
    placeCloseButton();
    restyle();
}

// Takes the button out of both rows, where removing an absent widget does nothing, and adds it to
// one, so it is never in two. With no actions it has to leave the actions row, or it would vanish
// with that row.
void MediaDetailsPage::placeCloseButton() {
    const bool inActions = !actions_.isEmpty();
    QHBoxLayout* target = inActions ? static_cast<QHBoxLayout*>(actionsRow_->layout()) : firstRow_;
    firstRow_->removeWidget(close_);
    actionsRow_->layout()->removeWidget(close_);
    target->addWidget(close_, 0, Qt::AlignTop);
    // Adding it to a row of another parent widget hides it, so it is shown again explicitly.
    close_->show();
    actionsRow_->setVisible(inActions);
}

bool MediaDetailsPage::closeInActionsRow() const {
    return actionsRow_->layout()->indexOf(close_) >= 0;
}

QString MediaDetailsPage::titleText() const {
    return title_->fullText();
}
QString MediaDetailsPage::subtitleText() const {
    return subtitle_->fullText();
}
QString MediaDetailsPage::summaryLine() const {
    return summary_->text();
}
QString MediaDetailsPage::pathText() const {
    return path_->fullText();
}

// Tells tracks that were not read from a file that has none: the former gives one line saying so,
// the latter an empty list.
QStringList MediaDetailsPage::trackLines() const {
    QStringList lines;
    const auto rows = trackListRows(details_.tracks);
    if (!rows) return {trackListNotReadText()};
    for (const TrackListRow& row : *rows) lines << row.text;
    return lines;
}

// Recomputes each scaled size, font, colour and icon from design values, never from the current
// ones, so repeated runs do not add up.
void MediaDetailsPage::restyle() {
    const ResponsiveScale scale = responsiveScaleOf(this);
    const AppPalette palette = paletteOf(this);
    const double factor = scaleFactorOf(this);
    const auto spacing = [&scale](double design) { return px(scale.scaledSpacing(design)); };
    // Lets the arrow be drawn at the screen's real pixel density.
    const qreal ratio = devicePixelRatioF();

    const int iconSide = px(scale.scaleByBlend(16));
    back_->setIcon(QIcon(backArrowGlyph(palette.textPrimaryColor(), iconSide, ratio)));
    back_->setIconSize(QSize(iconSide, iconSide));
    close_->setIcon(glyphIcon(Glyph::Close, palette.textSecondaryColor(), iconSide));
    close_->setIconSize(QSize(iconSide, iconSide));
    copyPath_->setIcon(glyphIcon(Glyph::Copy, palette.textSecondaryColor(), iconSide));
    copyPath_->setIconSize(QSize(iconSide, iconSide));

    title_->setFont(fontOfSize(20 * factor, QFont::DemiBold));
    setTextColour(title_, palette.textPrimaryColor());
    subtitle_->setFont(fontOfSize(13 * factor));
    setTextColour(subtitle_, palette.textSecondaryColor());
    path_->setFont(fontOfSize(11 * factor));
    setTextColour(path_, palette.textPrimaryColor());

    firstRow_->setSpacing(spacing(8));
    auto* second = static_cast<QHBoxLayout*>(actionsRow_->layout());
    second->setSpacing(spacing(8));
    if (actionsLayout_ != nullptr) {
        actionsLayout_->setItemSpacing(spacing(4));
        actionsLayout_->setLineSpacing(spacing(4));
    }
    chipsArea_->layout()->setContentsMargins(0, spacing(6), 0, 0);
    body_->setContentsMargins(spacing(16), spacing(12), spacing(16), spacing(12));
    posterRow_->setSpacing(spacing(16));
    poster_->setFixedWidth(px(scale.scaleByWidth(kPosterWidth)));
    for (const auto& [gap, design] : gaps_) {
        gap->changeSize(0, spacing(design), QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    // QSpacerItem::changeSize() does not tell the layout about the change; without this the new
    // gap heights might not show until something else caused a new layout.
    body_->invalidate();
}

}  // namespace vlx
