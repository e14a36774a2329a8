/*
 * Lays out the details panel of one library file. The constructor builds the fixed frame once,
 * with empty rows and areas; showContent then copies the content into content_ and refills them,
 * deleting the variable widgets and building new ones. The notice and the two slots for the
 * screen's own widgets live outside that cycle, so new content leaves them alone. content_ stays
 * the source for the copy button, the description and several getters.
 */
#include "app/library/ui/item_details_view.h"

#include "app/library/ui/attention_chips.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/description_block.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {

namespace {

// Empties a layout and deletes its widgets at once. takeAt passes ownership of the item, so it is
// deleted as well; a stretch has no widget, and deleting null does nothing. Widgets inside a
// nested layout would not be deleted, so use it only on layouts that hold widgets and stretches
// directly.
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

ItemDetailsView::ItemDetailsView(QIcon posterPlaceholder, OffUiThreadCalls::Runner posterRunner, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // Needs no parent here, as setWidget hands it to the scroll area.
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    const ResponsiveScale scale = responsiveScaleOf(this);

    back_ = secondaryButton(QString(), content);
    connect(back_, &QPushButton::clicked, this, &ItemDetailsView::backRequested);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape goes back only while the focus is inside this panel, so it stays free for the rest of
    // the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ItemDetailsView::backRequested);
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(back_);
    backRow->addStretch(1);
    column->addLayout(backRow);

    title_ = new ElidedLabel(QString(), 1, content);
    title_->setFont(fontOfSize(scale.scaleByBlend(15), QFont::DemiBold));
    column->addWidget(title_);
    heading_ = new ElidedLabel(QString(), 2, content);
    heading_->setFont(fontOfSize(scale.scaleByBlend(22), QFont::DemiBold));
    column->addWidget(heading_);
    chipsRow_ = new QWidget(content);
    new QHBoxLayout(chipsRow_);
    chipsRow_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chipsRow_);
    notice_ = toneLabel(QString(), 12, TextTone::Secondary, 400, content);
    notice_->hide();
    column->addWidget(notice_);
    // An empty area that holds the place under the notice until setExtraActions fills it.
    extraArea_ = new QVBoxLayout;
    column->addLayout(extraArea_);

    auto* top = new QHBoxLayout;
    const double posterHeight = scale.scaleByWidth(210);
    poster_ = new PosterThumbnail({}, std::move(posterPlaceholder), posterHeight, std::move(posterRunner), content);
    // Keeps the poster at two to three: a height of 210 gives a width of 140.
    poster_->setFixedWidth(static_cast<int>(std::lround(posterHeight * 2 / 3)));
    top->addWidget(poster_, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    summary_ = toneLabel(QString(), 13, TextTone::Secondary, 400, content);
    side->addWidget(summary_);
    flagsRow_ = new QWidget(content);
    new QHBoxLayout(flagsRow_);
    flagsRow_->layout()->setContentsMargins(0, 0, 0, 0);
    side->addWidget(flagsRow_);
    descriptionArea_ = new QVBoxLayout;
    side->addLayout(descriptionArea_);
    side->addStretch(1);
    top->addLayout(side, 1);
    column->addLayout(top);

    actionArea_ = new QVBoxLayout;
    column->addLayout(actionArea_);

    column->addWidget(sectionTitle(QStringLiteral("Details")));
    factsGrid_ = new QGridLayout;
    // Spare width goes to the value column, so the labels stay narrow.
    factsGrid_->setColumnStretch(1, 1);
    column->addLayout(factsGrid_);

    column->addWidget(sectionTitle(QStringLiteral("Audio and subtitle tracks")));
    tracksList_ = new QVBoxLayout;
    column->addLayout(tracksList_);
    noTracks_ = toneLabel(QStringLiteral("No track list has been read for this file yet. The quality probe fills this "
                                         "in when it reaches the file."),
                          12, TextTone::Secondary, 400, content);
    column->addWidget(noTracks_);

    column->addWidget(sectionTitle(QStringLiteral("File")));
    path_ = toneLabel(QString(), 12, TextTone::Secondary, 400, content);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(path_);
    copyPath_ = secondaryButton(QStringLiteral("Copy the full path"), content);
    copyPath_->setToolTip(QStringLiteral("Copy the full path"));
    connect(copyPath_, &QPushButton::clicked, this,
            [this] { copyToClipboardWithNotice(this, content_.filePath, QStringLiteral("path")); });
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copyPath_);
    copyRow->addStretch(1);
    column->addLayout(copyRow);
    column->addStretch(1);
}

void ItemDetailsView::showContent(const ItemDetailsContent& content) {
    // This must come before content_ is overwritten, as it compares the new text with the old one.
    // A refresh with the same text keeps the description unfolded; another text starts folded.
    if (content.description != content_.description) descriptionExpanded_ = false;
    content_ = content;
    back_->setText(content.backLabel);
    back_->setToolTip(content.backLabel);
    title_->setFullText(content.title);
    title_->setVisible(!content.title.isEmpty());
    heading_->setFullText(content.heading);

    clearLayout(chipsRow_->layout());
    for (const QString& chip : content.extraChips) {
        chipsRow_->layout()->addWidget(toneLabel(chip, 11, TextTone::Accent, 600, nullptr, false));
    }
    // clearLayout took the previous stretch away too, so it is added again to keep the chips to
    // the left. The cast holds because the constructor gave this row a QHBoxLayout.
    static_cast<QHBoxLayout*>(chipsRow_->layout())->addStretch(1);
    chipsRow_->setVisible(!content.extraChips.isEmpty());

    poster_->setSource(content.poster);
    summary_->setText(content.summaryLine);

    clearLayout(flagsRow_->layout());
    flagsRow_->layout()->addWidget(new AttentionChips(content.attentionFlags, 1, flagsRow_));
    static_cast<QHBoxLayout*>(flagsRow_->layout())->addStretch(1);
    flagsRow_->setVisible(content.attentionFlags.anySet());

    showDescription();

    clearLayout(factsGrid_);
    // Rows count from 0 again since the grid was just emptied. The column stretch belongs to the
    // grid and survives the clearing.
    int row = 0;
    for (const FilmFact& fact : content.facts) {
        factsGrid_->addWidget(toneLabel(fact.label, 12, TextTone::Secondary, 400, nullptr, false), row, 0);
        auto* value = toneLabel(fact.value, 12, TextTone::Primary, 400);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        factsGrid_->addWidget(value, row, 1);
        ++row;
    }

    clearLayout(tracksList_);
    trackLines_.clear();
    // No inventory means the tracks were not read, and the explaining line shows. An inventory
    // that is present but empty gives neither track lines nor that line.
    if (content.tracks) {
        for (const MediaTrack& track : *content.tracks) trackLines_ << inventoryTrackLine(track);
    }
    for (const QString& line : trackLines_) tracksList_->addWidget(toneLabel(line, 12, TextTone::Primary));
    noTracks_->setVisible(!content.tracks.has_value());

    path_->setText(content.filePath);
}

void ItemDetailsView::showDescription() {
    // Deleting a widget also takes it out of its layout, so the area holds one block at a time. On
    // the first call the pointer is still null.
    delete description_;
    // The new block starts in the remembered state, and its callback writes changes back, so the
    // user's choice outlives the rebuild.
    description_ = new DescriptionBlock(content_.description, descriptionExpanded_,
                                        [this](bool expanded) { descriptionExpanded_ = expanded; });
    descriptionArea_->addWidget(description_);
}

void ItemDetailsView::setNotice(const std::optional<QString>& notice) {
    notice_->setText(notice.value_or(QString()));
    // Visibility follows whether a value is present, not its text: an empty string still shows the
    // label.
    notice_->setVisible(notice.has_value());
}

QString ItemDetailsView::titleText() const {
    return title_->fullText();
}
QString ItemDetailsView::heading() const {
    return heading_->fullText();
}
QString ItemDetailsView::summaryLine() const {
    return summary_->text();
}
std::optional<QString> ItemDetailsView::notice() const {
    // isVisibleTo asks whether the notice would show if the panel did, so the answer is right even
    // while the panel itself is hidden.
    return notice_->isVisibleTo(this) ? std::optional<QString>(notice_->text()) : std::nullopt;
}
std::optional<QString> ItemDetailsView::description() const {
    return content_.description.isEmpty() ? std::nullopt : std::optional<QString>(content_.description);
}
QString ItemDetailsView::pathText() const {
    return path_->text();
}

void ItemDetailsView::setActionBar(QWidget* bar) {
    replaceIn(actionArea_, actionBar_, bar);
}
void ItemDetailsView::setExtraActions(QWidget* actions) {
    replaceIn(extraArea_, extraActions_, actions);
}

// Swaps the widget in one slot. The old one is deleted at once, so callers must not keep using a
// pointer to it. The QPointer turns null if that widget was destroyed elsewhere, which makes the
// delete harmless then.
void ItemDetailsView::replaceIn(QVBoxLayout* area, QPointer<QWidget>& held, QWidget* widget) {
    // Without this check, setting the same widget again would delete it and then add the dead
    // pointer.
    if (held == widget) return;
    delete held;
    held = widget;
    if (widget == nullptr) return;
    area->addWidget(widget);
    // Also brings up a widget that the caller had hidden before passing it in.
    widget->show();
}

}  // namespace vlx
