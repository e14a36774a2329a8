/*
 * Lets the user pick the episode a file belongs to from the list of one season. A new season
 * number or the Reload button starts reloadEpisodes, which runs the loader in the background and
 * brings its answer back to the dialog's thread as either episodes_ or loadError_. Each change of
 * state ends in showList, which throws the old page away and builds a new one from loading_,
 * loadError_, episodes_ and selected_. A pick, by button or double click, ends in finishWith,
 * which stores the result and closes the dialog.
 */
#include "app/yard/ui/find_episode_dialog.h"

#include "app/core/guarded_continuation.h"
#include "app/identify/metadata/episode_record.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

const QUrl kTvdbHome(QStringLiteral("https://thetvdb.com/"));

// One episode of the list: a click selects it, a double click picks it.
class EpisodeRowFrame : public QFrame {
public:
    EpisodeRowFrame(std::function<void()> clicked, std::function<void()> doubleClicked, QWidget* parent)
        : QFrame(parent), clicked_(std::move(clicked)), doubleClicked_(std::move(doubleClicked)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The callback may rebuild the list this row is part of. The base handler can still run
        // after it because showList deletes old pages later, not at once.
        if (event->button() == Qt::LeftButton && clicked_) clicked_();
        QFrame::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && doubleClicked_) doubleClicked_();
        QFrame::mouseDoubleClickEvent(event);
    }

private:
    std::function<void()> clicked_;
    std::function<void()> doubleClicked_;
};

// The page shown in place of the list for an error or an empty season. `name` becomes the object
// name, which tells the two apart.
QWidget* iconAndText(Glyph glyph, const QColor& colour, const QStringList& lines, const QString& name,
                     QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    auto* icon = new QLabel(box);
    icon->setPixmap(glyphPixmap(glyph, colour, 18, box->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    for (const QString& line : lines) texts->addWidget(toneLabel(line, 12, TextTone::Secondary, 400, box));
    row->addLayout(texts, 1);
    return box;
}

}  // namespace

FindEpisodeDialog::FindEpisodeDialog(FindEpisodeItem item, SeasonEpisodesLoader loader, BackgroundRunner run,
                                     QWidget* parent)
    : QDialog(parent),
      item_(std::move(item)),
      loader_(std::move(loader)),
      run_(std::move(run)),
      season_(item_.season.value_or(1)) {
    setObjectName(QStringLiteral("find-episode-dialog"));
    setWindowTitle(QStringLiteral("Pick an episode"));
    auto* column = new QVBoxLayout(this);

    auto* title = new QHBoxLayout;
    auto* titleIcon = new QLabel(this);
    titleIcon->setPixmap(glyphPixmap(Glyph::Info, paletteOf(this).accentColor(), 20, devicePixelRatioF()));
    title->addWidget(titleIcon, 0, Qt::AlignTop);
    auto* titleTexts = new QVBoxLayout;
    titleTexts->addWidget(toneLabel(QStringLiteral("Pick an episode"), 16, TextTone::Primary, 600, this, false));
    auto* file = new ElidedLabel(item_.fileName, 1, this);
    file->setObjectName(QStringLiteral("find-episode-file"));
    file->setToolTip(item_.fileName);
    titleTexts->addWidget(file);
    title->addLayout(titleTexts, 1);
    column->addLayout(title);

    auto* seasonRow = new QHBoxLayout;
    seasonRow->addWidget(toneLabel(QStringLiteral("Season"), 12, TextTone::Secondary, 400, this, false));
    seasonBox_ = new QSpinBox(this);
    seasonBox_->setObjectName(QStringLiteral("find-episode-season"));
    // The range has to come before the value: a spin box stops at 99 by default and would cut a
    // season 120 down to that. The value in turn is set before the signal is connected, so it
    // starts no load of its own.
    seasonBox_->setRange(0, 999);
    seasonBox_->setValue(season_);
    seasonBox_->setMaximumWidth(96);
    // Without this, typing 12 would report 1 and then 12 and start a load for each.
    seasonBox_->setKeyboardTracking(false);
    connect(seasonBox_, &QSpinBox::valueChanged, this, [this](int value) {
        if (value == season_) return;
        season_ = value;
        // An episode number means something only within its season: E05 picked in season 1 must
        // not stay selected in season 2. The Reload button keeps the selection, as the season is
        // the same.
        selected_.reset();
        reloadEpisodes();
    });
    seasonRow->addWidget(seasonBox_);
    QPushButton* reload = secondaryButton(QStringLiteral("Reload"), this);
    reload->setObjectName(QStringLiteral("find-episode-reload"));
    connect(reload, &QPushButton::clicked, this, &FindEpisodeDialog::reloadEpisodes);
    seasonRow->addWidget(reload);
    seasonRow->addStretch(1);
    column->addLayout(seasonRow);

    listArea_ = new QStackedWidget(this);
    column->addWidget(listArea_, 1);

    auto* credit =
        toneLabel(QStringLiteral("Metadata provided by <a href=\"%1\">TheTVDB</a>.").arg(kTvdbHome.toString()), 11,
                  TextTone::Muted, 400, this, false);
    credit->setObjectName(QStringLiteral("find-episode-credit"));
    credit->setTextFormat(Qt::RichText);
    credit->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel opens no links by itself unless told to, so the click is handled here, and it opens
    // the constant address whatever the link text says.
    connect(credit, &QLabel::linkActivated, this, [] { QDesktopServices::openUrl(kTvdbHome); });
    column->addWidget(credit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("find-episode-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    pick_ = new PrimaryButton(QStringLiteral("Pick episode"), this);
    pick_->setObjectName(QStringLiteral("find-episode-pick"));
    pick_->setEnabled(false);
    connect(pick_, &QPushButton::clicked, this, [this] {
        // A failed reload clears episodes_ but leaves selected_ as it was, so both are checked
        // before they are read. If pickedEpisode gives nothing, the dialog stays open.
        if (!selected_ || !episodes_) return;
        if (const auto picked = pickedEpisode(*episodes_, season_, *selected_)) finishWith(*picked);
    });
    buttons->addWidget(pick_);
    column->addLayout(buttons);

    if (parent) {
        const QSize window = parent->window()->size();
        // Takes 80% of the window's width, kept between 320 and 640: a window of 700 gives 560,
        // one of 1000 gives 640, one of 300 gives 320. The list asks for 60% of the height, at
        // most 420.
        setMaximumWidth(std::min(640, std::max(320, window.width() * 8 / 10)));
        listArea_->setMinimumHeight(std::min(420, window.height() * 6 / 10));
    }
    // Must stay behind the building of the widgets, since showList uses listArea_ and pick_
    // straight away.
    reloadEpisodes();
}

void FindEpisodeDialog::reloadEpisodes() {
    loading_ = true;
    loadError_.reset();
    showList();
    // Loads overlap: the one started last decides, so the list always belongs
    // to the season shown.
    const quint64 generation = ++generation_;
    const std::optional<qint64> series = item_.tvdbId;
    const int season = season_;
    using Loaded = Result<std::vector<SeasonEpisodeRecord>>;
    // The task holds copies of the loader, the show id and the season and never touches the
    // dialog, so it does not depend on the dialog's members while it runs. A missing show id and a
    // thrown std::exception both become an error text, which showList displays like any failed
    // load.
    QFuture<Loaded> future = answerInBackground<Loaded>(run_, [loader = loader_, series, season]() -> Loaded {
        if (!series) return tl::make_unexpected(QStringLiteral("This file has no TheTVDB show id."));
        try {
            return loader(*series, season);
        } catch (const std::exception& failure) {
            return tl::make_unexpected(QString::fromUtf8(failure.what()));
        }
    });
    continueOnThreadOf(this, future, [this, generation](const Loaded& loaded) {
        // If season 2 is asked for while season 1 still loads, the counter stands at 2 and the
        // late answer numbered 1 is dropped. It returns before loading_ is cleared, so the ring
        // stays until the newest answer arrives.
        if (generation != generation_) return;
        loading_ = false;
        if (loaded) {
            episodes_ = *loaded;
        } else {
            episodes_.reset();
            loadError_ = loaded.error();
        }
        showList();
    });
}

void FindEpisodeDialog::showList() {
    // removeWidget only takes the page out of the stack, so it has to be deleted as well. That
    // must wait for the event loop, because a click on a row gets here while that row is still
    // handling its mouse press.
    while (listArea_->count() > 0) {
        QWidget* old = listArea_->widget(0);
        listArea_->removeWidget(old);
        old->deleteLater();
    }
    // It pointed into the page that has just been given up for deletion.
    rows_ = nullptr;
    // During a load episodes_ still holds the previous list, so picking is blocked until the
    // answer is in. For the same reason loading_ is the first case tested below.
    pick_->setEnabled(selected_.has_value() && !loading_);
    const AppPalette palette = paletteOf(this);
    QWidget* shown = nullptr;
    if (loading_) {
        shown = new QWidget(listArea_);
        shown->setObjectName(QStringLiteral("find-episode-loading"));
        auto* centre = new QHBoxLayout(shown);
        centre->addWidget(new ProgressRing(28, 3, shown), 0, Qt::AlignCenter);
    } else if (loadError_) {
        shown = iconAndText(Glyph::Warning, palette.cautionIconColor(),
                            {QStringLiteral("Could not load episodes for season %1.").arg(season_), *loadError_},
                            QStringLiteral("find-episode-error"), listArea_);
    } else if (!episodes_ || episodes_->empty()) {
        shown = iconAndText(Glyph::Info, palette.textMutedColor(),
                            {QStringLiteral("No episodes found for season %1.").arg(season_),
                             QStringLiteral("Try a different season number, or run a manual show search first.")},
                            QStringLiteral("find-episode-empty"), listArea_);
    } else {
        auto* scroll = new QScrollArea(listArea_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Set before the loop, because episodeRow makes rows_ the parent of each row.
        rows_ = new QWidget(scroll);
        rows_->setObjectName(QStringLiteral("find-episode-rows"));
        auto* list = new QVBoxLayout(rows_);
        list->setSpacing(4);
        for (const SeasonEpisodeRecord& episode : *episodes_) list->addWidget(episodeRow(episode));
        list->addStretch(1);
        scroll->setWidget(rows_);
        shown = scroll;
    }
    listArea_->addWidget(shown);
    listArea_->setCurrentWidget(shown);
}

QWidget* FindEpisodeDialog::episodeRow(const SeasonEpisodeRecord& episode) {
    const std::optional<int> number = episodeNumberOf(episode);
    const int season = season_;
    // The row keeps its own copies of the episode and season, so it does not rely on episodes_,
    // which the next load replaces. A single click on an episode without a number does nothing; a
    // double click still passes the whole record on.
    auto* row = new EpisodeRowFrame(
        [this, number] {
            if (number) select(number);
        },
        [this, episode, season] {
            if (const auto picked = doubleClickedEpisode(episode, season)) finishWith(*picked);
        },
        rows_);
    row->setObjectName(number ? QStringLiteral("find-episode-row-%1").arg(*number)
                              : QStringLiteral("find-episode-row-unnumbered"));
    const AppPalette palette = paletteOf(this);
    // Two empty optionals compare equal, so the number is tested first, here and for the selection
    // below. Otherwise a row without a number would look selected whenever nothing is.
    const bool guess = number && number == item_.episode;
    QColor tint;
    QColor border = palette.borderColor();
    int borderWidth = 1;
    // Selection wins over the guess for tint and border; a selected guess can still be told by its
    // badge.
    if (number && number == selected_) {
        tint = palette.accentColor();
        tint.setAlpha(40);
        border = palette.accentColor();
        borderWidth = 2;
    } else if (guess) {
        tint = palette.cautionTintColor();
        tint.setAlpha(36);
    }
    // The selector names this row, so the border does not spread to the labels inside it. HexArgb
    // keeps the tint see-through: an alpha of 40 is written as a leading 28 in hex, which the
    // plain colour name would drop.
    row->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: 6px; }")
            .arg(row->objectName(), tint.isValid() ? tint.name(QColor::HexArgb) : QStringLiteral("transparent"))
            .arg(borderWidth)
            .arg(border.name()));

    auto* line = new QHBoxLayout(row);
    auto* code = new QLabel(episodeNumberCode(number), row);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    code->setFont(mono);
    // Every row reserves the width of "E000" plus 4 pixels, so the titles line up whatever the
    // number.
    code->setFixedWidth(QFontMetrics(mono).horizontalAdvance(QStringLiteral("E000")) + 4);
    line->addWidget(code, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    const EpisodeRecord& record = episode.fields;
    // A missing name and an empty one are treated alike: both show as "(untitled)".
    const QString name = record.name.value_or(QString());
    auto* title = new ElidedLabel(name.isEmpty() ? QStringLiteral("(untitled)") : name, 1, row);
    title->setObjectName(QStringLiteral("find-episode-name"));
    titleRow->addWidget(title, 1);
    if (guess) {
        QLabel* badge = toneLabel(QStringLiteral("current guess"), 10, TextTone::Secondary, 600, row, false);
        badge->setObjectName(QStringLiteral("find-episode-current-guess"));
        titleRow->addWidget(badge);
    }
    texts->addLayout(titleRow);
    if (const QString aired = record.airDate; !aired.isEmpty())
        texts->addWidget(toneLabel(aired, 11, TextTone::Muted, 400, row, false));
    if (const QString overview = record.overview.value_or(QString()); !overview.isEmpty()) {
        auto* about = new ElidedLabel(overview, 2, row);
        about->setObjectName(QStringLiteral("find-episode-overview"));
        texts->addWidget(about);
    }
    line->addLayout(texts, 1);
    return row;
}

// Highlights are fixed when a row is built, so a new selection rebuilds the page from the episodes
// already held, without a load.
void FindEpisodeDialog::select(std::optional<int> episode) {
    selected_ = episode;
    showList();
}

// The result is stored before accept, which closes the dialog and tells its listeners, so they
// find it in place.
void FindEpisodeDialog::finishWith(const FindEpisodeResult& result) {
    result_ = result;
    accept();
}

}  // namespace vlx
