/*
 * Builds the card of one series, and the row for a series that could not be checked, as widgets
 * laid out once from the view state. The constructor makes the head and, for an open card, the
 * season list; a restyle callback then applies what depends on palette, scale or pixel ratio.
 * Clicks change nothing in the card itself: they call the functions in Actions, and whether it is
 * open stays fixed for its lifetime. Season and episode rows are gathered in listRows_, from which
 * the list's height is worked out. A poster that arrives later goes in through setPoster() without
 * rebuilding anything.
 */
#include "app/identify/ui/missing_episodes/missing_series_card.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The result holds only for the widget's current scale, so sizes are worked out again on restyling
// instead of being stored.
int scaled(const QWidget* widget, double length) {
    return qRound(responsiveScaleOf(widget).scaleByWidth(length));
}

// The button has no text, so the tooltip doubles as its name for screen readers. The icon is left
// to the restyle callbacks because its colour comes from the palette.
QToolButton* iconButton(const QString& tooltip) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A label drawn in a tone on a tint of it (set when restyled).
QLabel* badge(const QString& text, int weight) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

// Both colours are written as #AARRGGBB, since the plain #RRGGBB form would lose the opacity of
// the tint. The two-argument arg() fills %1 and %2 together, which leaves %3 for the radius.
QString tintedStyle(const QColor& tone, double tint, int radius) {
    return QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: 1px 6px; }")
        .arg(tone.name(QColor::HexArgb), withOpacity(tone, tint).name(QColor::HexArgb))
        .arg(radius);
}

// A clickable row that runs `onClick` when released inside it.
class ClickableRow : public QWidget {
public:
    // The function is called without a check, so it must not be empty.
    explicit ClickableRow(std::function<void()> onClick) : onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A press dragged off the row before release does nothing. The event is not handed to
    // QWidget's handler, which would ignore it, so it stays accepted and does not travel up to the
    // card's own mouseReleaseEvent().
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
    }

private:
    std::function<void()> onClick_;
};

// The episode and names are read only while the row is built. The callbacks hold copies (the copy
// text, the upcoming flag), because they can run after these references are gone.
QWidget* episodeRow(const MissingEpisode& episode, const std::optional<SeriesNamesByTvdbId>& names) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(28, 0, 4, 0);
    line->setSpacing(10);
    auto* code = new QLabel(episodeCode(episode.season, episode.episode));
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setWeight(QFont::Bold);
    code->setFont(mono);
    auto* title = new ElidedLabel(episode.episodeName.value_or(QString()), 1);
    // The ignored width hint and the stretch of 1 give the title whatever space is left, so a long
    // name cannot push the row wider than the list.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(code);
    line->addWidget(title, 1);
    if (episode.firstAired) line->addWidget(toneLabel(*episode.firstAired, 11, TextTone::Muted, 400, nullptr, false));
    // Stays null for an episode that has aired; the restyle callback tests it before styling the
    // badge.
    QLabel* upcoming = nullptr;
    if (episode.upcoming) {
        QFont italic = title->font();
        italic.setItalic(true);
        title->setFont(italic);
        upcoming = badge(QStringLiteral("Upcoming"), 600);
        line->addWidget(upcoming);
    }
    QToolButton* copy = iconButton(QStringLiteral("Copy episode"));
    line->addWidget(copy);
    const QString text = episodeCopyText(episode, names);
    QObject::connect(copy, &QToolButton::clicked, row,
                     [row, text] { copyToClipboardWithNotice(row, text, QStringLiteral("episode")); });
    new RestyleHook(row, [row, code, title, upcoming, copy, muted = episode.upcoming] {
        const AppPalette palette = paletteOf(row);
        const QColor primary = muted ? palette.textMutedColor() : palette.textPrimaryColor();
        code->setStyleSheet(QStringLiteral("color: %1;").arg(primary.name()));
        title->setStyleSheet(
            QStringLiteral("color: %1;").arg((muted ? palette.textMutedColor() : palette.textSecondaryColor()).name()));
        if (upcoming) upcoming->setStyleSheet(tintedStyle(palette.warningTextColor(), 0.15, 4));
        copy->setIcon(glyphIcon(Glyph::Copy, palette.textSecondaryColor(), 14));
    });
    return row;
}

}  // namespace

// The three functions in `actions` are called unchecked, so an empty one would throw on the click.
// seriesKey_ keeps the raw series name, while the title shows the display name, which can depend
// on `names`.
MissingSeriesCard::MissingSeriesCard(const MissingEpisodesViewState::SeriesRows& series,
                                     const std::optional<SeriesNamesByTvdbId>& names, const QImage& poster,
                                     Actions actions, QWidget* parent)
    : QWidget(parent), seriesKey_(series.name), actions_(std::move(actions)), poster_(poster) {
    setObjectName(QStringLiteral("missingSeriesCard"));
    setCursor(Qt::PointingHandCursor);
    auto* frame = new PaintedPanel;
    frame->setRadius(8);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    posterLabel_ = new QLabel;
    posterLabel_->setObjectName(QStringLiteral("seriesPoster"));
    posterLabel_->setAlignment(Qt::AlignCenter);
    // missingCount includes the upcoming episodes. With 7 missing of which 2 are upcoming, the
    // badge reads 5 and the line under the title is made from 5 and 2.
    const int aired = series.missingCount - series.upcomingCount;
    QLabel* count = badge(QString::number(aired), 700);
    count->setObjectName(QStringLiteral("missingCountBadge"));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title = toneLabel(seriesDisplayName(series.name, series.seriesTvdbId, names), 14, TextTone::Primary, 600);
    title->setObjectName(QStringLiteral("seriesTitle"));
    QLabel* counts = toneLabel(missingCountLine(aired, series.upcomingCount), 12, TextTone::Secondary);
    counts->setObjectName(QStringLiteral("seriesCounts"));
    titles->addWidget(title);
    titles->addWidget(counts);
    head->addWidget(posterLabel_);
    head->addWidget(count);
    head->addLayout(titles, 1);
    // An open card shows either the ring or the refresh button, and a closed card neither.
    // refresh_ is set only in the second branch, so every user of it must allow for null.
    if (series.expanded && series.refreshing) {
        head->addWidget(new ProgressRing(16, 2));
    } else if (series.expanded) {
        auto* refresh = iconButton(QStringLiteral("Refresh from TVDB"));
        connect(refresh, &QToolButton::clicked, this, [this] { actions_.refresh(); });
        refresh_ = refresh;
        head->addWidget(refresh);
    }
    auto* chevron = new QLabel;
    head->addWidget(chevron);
    column->addLayout(head);
    if (series.expanded) {
        seasons_ = new QScrollArea;
        seasons_->setObjectName(QStringLiteral("seasonList"));
        seasons_->setFrameShape(QFrame::NoFrame);
        seasons_->setWidgetResizable(true);
        seasons_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area takes ownership of the list, so the pointers in listRows_ do not own
        // their rows and stay valid while the list lives.
        seasons_->setWidget(seasonRows(series, names));
        column->addWidget(seasons_);
    }

    // Created after the season list, because the callback sizes the rows already gathered in
    // listRows_. `expanded` is copied since `series` is only a reference for the constructor's
    // use.
    new RestyleHook(this, [this, frame, count, chevron, expanded = series.expanded] {
        const AppPalette palette = paletteOf(this);
        const qreal ratio = devicePixelRatioF();
        // Must come before showPoster() below, which fits the picture to the label's size.
        posterLabel_->setFixedSize(scaled(this, 40), scaled(this, 60));
        count->setFixedSize(scaled(this, 36), scaled(this, 36));
        const int rowHeight = scaled(this, kSeasonListRowHeight);
        for (QWidget* row : listRows_) row->setFixedHeight(rowHeight);
        // The list is as tall as its rows until it reaches the maximum, then it scrolls. At a
        // scale of 1, 5 rows give 5 * 26 = 130, while 14 rows would give 364 and are held at 360.
        if (seasons_)
            seasons_->setFixedHeight(std::min(static_cast<int>(listRows_.size()) * rowHeight,
                                              scaled(this, kSeasonListMaxHeight)));
        frame->setFill(expanded ? withOpacity(palette.accentColor(), 0.08) : palette.surfaceColor());
        frame->setBorder(expanded ? palette.accentColor() : palette.borderColor(), 1);
        showPoster();
        count->setStyleSheet(tintedStyle(palette.dangerTextColor(), 0.12, 6));
        const QStyle::StandardPixmap arrow = expanded ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown;
        chevron->setPixmap(tintedPixmap(style()->standardIcon(arrow), palette.textSecondaryColor(), 14, ratio));
        // The cast holds because refresh_ is only ever set to a button from iconButton(), which
        // makes a QToolButton.
        if (refresh_)
            static_cast<QToolButton*>(refresh_)->setIcon(
                QIcon(tintedPixmap(appIcon(QStringLiteral("sync")), palette.textSecondaryColor(), 16, ratio)));
    });
}

// A null image brings the television icon back.
void MissingSeriesCard::setPoster(const QImage& poster) {
    poster_ = poster;
    showPoster();
}

void MissingSeriesCard::showPoster() {
    const qreal ratio = devicePixelRatioF();
    if (poster_.isNull()) {
        posterLabel_->setPixmap(
            tintedPixmap(appIcon(QStringLiteral("tv")), paletteOf(this).textMutedColor(), scaled(this, 28), ratio));
        return;
    }
    // The picture is scaled in device pixels and then marked with the ratio. For a 40 by 60 label
    // at ratio 2 it is fitted into 80 by 120 pixels and drawn at 40 by 60; without the mark it
    // would be laid out at twice the size.
    QPixmap picture = QPixmap::fromImage(poster_.scaled(posterLabel_->size() * ratio, Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    posterLabel_->setPixmap(picture);
}

// Appends to listRows_ without clearing it, so it may run only once per card; a second run would
// count the old rows into the list's height.
QWidget* MissingSeriesCard::seasonRows(const MissingEpisodesViewState::SeriesRows& series,
                                       const std::optional<SeriesNamesByTvdbId>& names) {
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Sorted in a copy, as `series` is const. Seasons come out in ascending number, with season 0
    // before season 1.
    std::vector<MissingEpisodesViewState::SeasonRows> seasons = series.seasons;
    std::stable_sort(seasons.begin(), seasons.end(), [](const auto& a, const auto& b) { return a.season < b.season; });
    for (const MissingEpisodesViewState::SeasonRows& season : seasons) {
        auto* headRow = new ClickableRow([this, number = season.season] { actions_.toggleSeason(number); });
        headRow->setObjectName(QStringLiteral("seasonHead"));
        auto* line = new QHBoxLayout(headRow);
        line->setContentsMargins(4, 0, 4, 0);
        line->setSpacing(8);
        auto* chevron = new QLabel;
        line->addWidget(chevron);
        line->addWidget(toneLabel(seasonTitle(season.season), 12, TextTone::Primary, 600, nullptr, false));
        line->addWidget(toneLabel(missingCountLine(season.episodeCount - season.upcomingCount, season.upcomingCount),
                                  11, TextTone::Muted, 400, nullptr, false));
        line->addStretch(1);
        // `collapsed` only picks the arrow. Which episodes appear is decided by season.episodes
        // alone, since the loop below adds a row for each one it holds.
        new RestyleHook(headRow, [headRow, chevron, collapsed = season.collapsed] {
            const QStyle::StandardPixmap arrow = collapsed ? QStyle::SP_ArrowRight : QStyle::SP_ArrowDown;
            chevron->setPixmap(tintedPixmap(headRow->style()->standardIcon(arrow), paletteOf(headRow).textSecondaryColor(),
                                            12, headRow->devicePixelRatioF()));
        });
        rows->addWidget(headRow);
        listRows_.push_back(headRow);
        for (const MissingEpisode& episode : season.episodes) {
            listRows_.push_back(episodeRow(episode, names));
            rows->addWidget(listRows_.back());
        }
    }
    return list;
}

// Episode rows do not handle the release, so Qt passes it up to the card; without the geometry
// test a click on an episode would toggle the whole card. The position and geometry() are both in
// the card's coordinates.
void MissingSeriesCard::mouseReleaseEvent(QMouseEvent* event) {
    // Clicks inside the season list belong to its rows.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        !(seasons_ && seasons_->geometry().contains(event->position().toPoint())))
        actions_.toggleExpanded();
}

QWidget* missingSeriesFailureRow(const SeriesCheckSummary& check, bool offline,
                                 const std::optional<SeriesNamesByTvdbId>& names) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("missingFailureRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    auto* icon = new QLabel;
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(toneLabel(failureRowTitle(check, names), 13, TextTone::Primary, 600));
    const QString reason = failureReason(check, offline);
    // A copyable reason goes into an error details row, any other into a plain label; the text is
    // the same in both cases.
    if (failureReasonIsCopyable(check))
        column->addWidget(new ErrorDetailsRow(reason, 12));
    else
        column->addWidget(toneLabel(reason, 12, TextTone::Secondary));
    line->addLayout(column, 1);
    new RestyleHook(row, [row, icon] {
        icon->setPixmap(glyphPixmap(Glyph::Warning, paletteOf(row).cautionIconColor(), 16, row->devicePixelRatioF()));
    });
    return row;
}

}  // namespace vlx
