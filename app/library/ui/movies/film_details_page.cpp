#include "app/library/ui/movies/film_details_page.h"

#include "app/library/movies/attention_flags.h"
#include "app/library/ui/movies/film_paint_pieces.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {

namespace {

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QLabel* sectionTitle(const QString& text) {
    return toneLabel(text, 14, TextTone::Primary, 600);
}

}  // namespace

FilmDetailsPage::FilmDetailsPage(FilmMatchReader matchReader, OffUiThreadCalls::Runner posterRunner, QWidget* parent)
    : QWidget(parent), matchReader_(std::move(matchReader)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    const ResponsiveScale scale = responsiveScaleOf(this);

    back_ = secondaryButton(QStringLiteral("Back to Movies"), content);
    back_->setToolTip(QStringLiteral("Back to Movies"));
    connect(back_, &QPushButton::clicked, this, &FilmDetailsPage::backRequested);
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(back_);
    backRow->addStretch(1);
    column->addLayout(backRow);

    heading_ = new ElidedLabel(QString(), 2, content);
    heading_->setFont(fontOfSize(scale.scaleByBlend(22), QFont::DemiBold));
    column->addWidget(heading_);
    notice_ = toneLabel(QString(), 12, TextTone::Secondary, 400, content);
    notice_->hide();
    column->addWidget(notice_);
    extraArea_ = new QVBoxLayout;
    column->addLayout(extraArea_);

    auto* top = new QHBoxLayout;
    const double posterHeight = scale.scaleByWidth(210);
    poster_ = new PosterThumbnail({}, filmFallbackIcon(), posterHeight, std::move(posterRunner), content);
    poster_->setFixedWidth(static_cast<int>(std::lround(posterHeight * 2 / 3)));
    top->addWidget(poster_, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    summary_ = toneLabel(QString(), 13, TextTone::Secondary, 400, content);
    side->addWidget(summary_);
    flagsRow_ = new QWidget(content);
    new QHBoxLayout(flagsRow_);
    flagsRow_->layout()->setContentsMargins(0, 0, 0, 0);
    side->addWidget(flagsRow_);
    overview_ = toneLabel(QString(), 13, TextTone::Primary, 400, content);
    overview_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    side->addWidget(overview_);
    side->addStretch(1);
    top->addLayout(side, 1);
    column->addLayout(top);

    actionArea_ = new QVBoxLayout;
    column->addLayout(actionArea_);

    column->addWidget(sectionTitle(QStringLiteral("Details")));
    factsGrid_ = new QGridLayout;
    factsGrid_->setColumnStretch(1, 1);
    column->addLayout(factsGrid_);

    tracksSection_ = new QWidget(content);
    auto* tracks = new QVBoxLayout(tracksSection_);
    tracks->setContentsMargins(0, 0, 0, 0);
    tracks->addWidget(sectionTitle(QStringLiteral("Audio and subtitle tracks")));
    tracksList_ = new QVBoxLayout;
    tracks->addLayout(tracksList_);
    column->addWidget(tracksSection_);

    column->addWidget(sectionTitle(QStringLiteral("File")));
    path_ = toneLabel(QString(), 12, TextTone::Secondary, 400, content);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(path_);
    copyPath_ = secondaryButton(QStringLiteral("Copy the full path"), content);
    connect(copyPath_, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(path_->text()); });
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copyPath_);
    copyRow->addStretch(1);
    column->addLayout(copyRow);
    column->addStretch(1);
}

void FilmDetailsPage::showFilm(const FilmDetailsInputs& inputs) {
    const LibraryMovie& film = inputs.film;
    filmId_ = film.id;
    const FilmMatchReading match = matchReader_(film);
    heading_->setFullText(filmDetailsHeading(filmCardTitle(film, inputs.titleOverride), film));
    notice_->setText(
        QStringLiteral("This name now matches another film, so the service's name is used. Choose another with Name…"));
    notice_->setVisible(inputs.nameConflict);
    poster_->setSource(inputs.poster);
    summary_->setText(filmSummaryLine(film));

    flags_ = attentionFlagsFor(inputs.audioFlagged, inputs.shrinkCandidate, film.hasSubtitle, film.integrityStatus);
    clearLayout(flagsRow_->layout());
    const AppPalette palette = paletteOf(this);
    const int side = static_cast<int>(std::lround(responsiveScaleOf(this).scaleByBlend(16)));
    for (const AttentionIcon& icon : attentionIcons(flags_, palette)) {
        auto* label = new QLabel(flagsRow_);
        label->setPixmap(filmIconPixmap(icon.icon, icon.colour, side, devicePixelRatioF()));
        label->setToolTip(icon.tooltip);
        flagsRow_->layout()->addWidget(label);
    }
    static_cast<QHBoxLayout*>(flagsRow_->layout())->addStretch(1);
    flagsRow_->setVisible(flags_.anySet());

    const QString overview = film.overview.value_or(QString()).trimmed();
    overview_->setText(overview);
    overview_->setVisible(!overview.isEmpty());

    clearLayout(factsGrid_);
    facts_ = filmDetailFacts(film, match.text);
    int row = 0;
    for (const FilmFact& fact : facts_) {
        factsGrid_->addWidget(toneLabel(fact.label, 12, TextTone::Secondary, 400, nullptr, false), row, 0);
        auto* value = toneLabel(fact.value, 12, TextTone::Primary, 400);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        factsGrid_->addWidget(value, row, 1);
        ++row;
    }

    clearLayout(tracksList_);
    trackLines_.clear();
    if (const std::optional<TrackInventory> inventory = readTrackInventory(film.tracksJson)) {
        for (const MediaTrack& track : *inventory) trackLines_ << inventoryTrackLine(track);
    }
    for (const QString& line : trackLines_) tracksList_->addWidget(toneLabel(line, 12, TextTone::Primary));
    tracksSection_->setVisible(!trackLines_.isEmpty());

    path_->setText(film.filePath);
}

QString FilmDetailsPage::heading() const {
    return heading_->fullText();
}
QString FilmDetailsPage::summaryLine() const {
    return summary_->text();
}
std::optional<QString> FilmDetailsPage::notice() const {
    return notice_->isVisibleTo(this) ? std::optional<QString>(notice_->text()) : std::nullopt;
}
std::optional<QString> FilmDetailsPage::overview() const {
    return overview_->isVisibleTo(this) ? std::optional<QString>(overview_->text()) : std::nullopt;
}
QString FilmDetailsPage::pathText() const {
    return path_->text();
}

void FilmDetailsPage::setActionBar(QWidget* bar) {
    replaceIn(actionArea_, actionBar_, bar);
}
void FilmDetailsPage::setExtraActions(QWidget* actions) {
    replaceIn(extraArea_, extraActions_, actions);
}

void FilmDetailsPage::replaceIn(QVBoxLayout* area, QPointer<QWidget>& held, QWidget* widget) {
    if (held == widget) return;
    delete held;
    held = widget;
    if (widget == nullptr) return;
    area->addWidget(widget);
    widget->show();
}

}  // namespace vlx
