/*
 * Draws the folder line and the header card at the top of the show page. The card updates its
 * counts and chips on each call, but fetches the overview and poster only when the show or its
 * series ids change. Both results arrive later, and each carries the generation number of its
 * request, so an answer for an earlier show is dropped.
 */
#include "app/browse/ui/tvshows/show_page_top.h"

#include "app/browse/tvshows/series_overview.h"
#include "app/browse/ui/attention_chips.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/description_block.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {

ShowFolderLabel::ShowFolderLabel(QWidget* parent) : ElidedLabel(QString(), 1, parent) {
    setCursor(Qt::PointingHandCursor);
    new RestyleHook(this, [this] { restyle(); });
    restyle();
}

void ShowFolderLabel::setLine(const ShowFolderLine& line) {
    line_ = line;
    setFullText(line.text);
    setToolTip(line.tooltip);
    // An empty line hides the label, so it leaves no gap and cannot be clicked.
    setVisible(!line.text.isEmpty());
}

void ShowFolderLabel::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    restyle();
    ElidedLabel::enterEvent(event);
}

void ShowFolderLabel::leaveEvent(QEvent* event) {
    hovered_ = false;
    restyle();
    ElidedLabel::leaveEvent(event);
}

// Copies only on the left button and with text to copy; the base class gets the event either way.
void ShowFolderLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !line_.copyText.isEmpty()) {
        copyToClipboardWithNotice(this, line_.copyText, line_.noticeLabel);
    }
    ElidedLabel::mouseReleaseEvent(event);
}

void ShowFolderLabel::restyle() {
    const AppPalette palette = paletteOf(this);
    // Starts from the label's current palette so that the other colour roles are kept.
    QPalette colours = this->palette();
    colours.setColor(QPalette::WindowText, hovered_ ? palette.textPrimaryColor() : palette.textMutedColor());
    setPalette(colours);
}

// The calls object reads the runner from the member, as the parameter has been moved from by then.
// This relies on the services being declared before it, since members are built in declaration
// order.
ShowHeaderCard::ShowHeaderCard(ShowHeaderServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    auto* row = new QHBoxLayout(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    poster_ = new PosterThumbnail({}, appIcon(QStringLiteral("tv")), scale.scaleByWidth(155), services_.runInBackground,
                                  this);
    // Rounds to the nearest pixel, where the cast alone would cut off the fraction: 82.5 becomes
    // 83, not 82.
    poster_->setFixedWidth(static_cast<int>(std::lround(scale.scaleByWidth(110))));
    row->addWidget(poster_, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    counts_ = toneLabel(QString(), 13, TextTone::Secondary, 400, this);
    side->addWidget(counts_);
    chipsRow_ = new QHBoxLayout;
    side->addLayout(chipsRow_);
    description_ = new ElidedLabel(QString(), 4, this);
    description_->setFont(fontOfSize(scale.scaleByBlend(12)));
    side->addWidget(description_);
    side->addStretch(1);
    row->addLayout(side, 1);
    showOverview();
}

void ShowHeaderCard::showHeader(const ShowHeaderInputs& inputs) {
    // Must be compared before the inputs are stored. The generation test lets the first call
    // through even if its key and ids are as empty as the default inputs.
    const bool sameSeries = inputs.showKey == inputs_.showKey && inputs.seriesTvdbId == inputs_.seriesTvdbId &&
                            inputs.seriesTmdbId == inputs_.seriesTmdbId && generation_ > 0;
    inputs_ = inputs;
    counts_->setText(inputs.countsText);
    // Deleted at once, so the row does not hold the old and the new chips together; on the first
    // call the pointer is null and nothing happens.
    delete chips_;
    chips_ = new AttentionChips(inputs.presentSums, inputs.episodeCount, this);
    chipsRow_->addWidget(chips_);
    chips_->setVisible(inputs.presentSums.anySet());
    if (sameSeries) return;

    // If show A is asked for as 1 and show B as 2, a late answer for A finds 1 against 2 and is
    // ignored.
    const int generation = ++generation_;
    // Clears the previous show's overview and poster first, so they are not seen under the new
    // show while its own are being read.
    overview_.reset();
    poster_->setSource({});
    showOverview();
    // The overview is looked up by TVDB id alone, so a series with just a TMDB id keeps the
    // placeholder text.
    if (inputs.seriesTvdbId && services_.database) {
        calls_.run<std::optional<QString>>(
            [database = services_.database, id = *inputs.seriesTvdbId](std::stop_token) {
                // Works on its own copies of the database pointer and the id, not on the card,
                // which may be gone meanwhile. A failed read counts as no overview.
                auto read = database->run([&](DbSession& session) { return seriesOverview(session, id); });
                return read ? *read : std::optional<QString>();
            },
            [this, generation](const std::optional<QString>& overview) {
                if (generation != generation_) return;
                overview_ = overview;
                showOverview();
                Q_EMIT overviewRead();
            });
    }
    if (services_.posters != nullptr) {
        // The TMDB id goes first here, the reverse of the order in the inputs; the types are
        // alike, so the compiler would not notice a swap.
        continueOnThreadOf(
            this, services_.posters->showPosterImage(inputs.showKey, inputs.seriesTmdbId, inputs.seriesTvdbId),
            [this, generation](const std::optional<QString>& file) {
                if (generation != generation_ || !file) return;
                poster_->setSource({*file, std::nullopt});
            });
    }
}

QString ShowHeaderCard::countsText() const {
    return counts_->text();
}

// The text and its colour both follow whether an overview is present, so this must run after each
// change to it.
void ShowHeaderCard::showOverview() {
    description_->setFullText(overview_.value_or(DescriptionBlock::emptyText()));
    const AppPalette palette = paletteOf(this);
    QPalette colours = description_->palette();
    colours.setColor(QPalette::WindowText, overview_ ? palette.textPrimaryColor() : palette.textMutedColor());
    description_->setPalette(colours);
}

}  // namespace vlx
