/*
 * Edits the cues of one subtitle against its video and stores the result as SRT. The constructor
 * parses the content into cues_ and builds the widgets; rows are added in shares and report back
 * by row key, since indexes shift when a cue goes. A handler that changes times updates cues_,
 * calls rewriteTimes to redraw the rows, then edited to raise revision_ and find the active cue
 * again. offset_ stays apart from the cue times and is applied for display, seeking and saving.
 * Silence measuring and saving run in the background with busy_ set.
 */
#include "app/subtitles/ui/edit_align_dialog.h"

#include "app/subtitles/files/review/review_content.h"
#include "app/subtitles/files/review/subtitle_review_service.h"
#include "app/media/silence_detection.h"
#include "app/subtitles/ui/edit_align_cue_row.h"
#include "app/subtitles/ui/fix_problems_dialog.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QEasingCurve>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

constexpr int kRowsPerTurn = 40;
constexpr int kSliderSteps = 100;  // slider units per second
// How far down the viewport revealRow puts a row's top edge, so some earlier cues stay in sight
// above it.
constexpr double kRevealShare = 0.3;
// Each wait starts when the previous step has fired, so the attempts fall about 0, 400, 1600 and
// 4100 ms after the first frame.
constexpr std::chrono::milliseconds kSubtitleHideWaits[] = {std::chrono::milliseconds(0),
                                                            std::chrono::milliseconds(400),
                                                            std::chrono::milliseconds(1200),
                                                            std::chrono::milliseconds(2500)};
const double kNudges[] = {-1, -0.25, -0.05, 0.05, 0.25, 1};

// The sign is written apart from the number so that positive steps get a plus: -0.25 gives "-0.25"
// and 1 gives "+1". The label is also part of the button's object name, so changing its format
// renames the buttons.
QString nudgeLabel(double step) {
    const QString number = QString::number(std::abs(step), 'g', 3);
    return (step < 0 ? QStringLiteral("-") : QStringLiteral("+")) + number;
}

// Takes 92% of the parent's window, else of the primary screen, else of 1280x900, within fixed
// bounds. The fallback gives 1177x828; a 600 pixel wide window still gives 720, so the dialog can
// be wider than its parent.
QSize sizeLimitFor(const QWidget* parent) {
    QSize window(1280, 900);
    if (parent && parent->window()) {
        window = parent->window()->size();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window = screen->availableGeometry().size();
    }
    return {std::clamp(static_cast<int>(window.width() * 0.92), 720, 1700),
            std::clamp(static_cast<int>(window.height() * 0.92), 560, 1300)};
}

}  // namespace

// calls_ reads the runner from environment_ because the parameter has been moved from by then.
// This relies on environment_ being declared before calls_ in the class.
EditAlignDialog::EditAlignDialog(const SubtitleReviewItem& item, EditAlignEnvironment environment, QWidget* parent)
    : QDialog(parent),
      item_(item),
      environment_(std::move(environment)),
      calls_(this, environment_.runInBackground) {
    // The timer is bound to `context`, so a pending call is dropped when the dialog is destroyed.
    if (!environment_.schedule) {
        environment_.schedule = [](std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) {
            QTimer::singleShot(delay, context, std::move(fire));
        };
    }
    cues_ = editorCuesFromContent(item_.subtitleContent, item_.format, item_.segmentConfidenceJson);
    // The starting point for the keys of a later replaced list; buildRowsFrom also compares it to
    // notice such a replacement.
    nextRowKey_ = static_cast<int>(cues_.size());
    // Decided once, from the content as opened and what was parsed from it. Later edits do not
    // change it, and save refuses while it is false.
    maySave_ = editorMaySave(item_.subtitleContent, cues_);
    setModal(true);
    setWindowTitle(QStringLiteral("Edit & align — ") + item_.videoFileName);
    // Creates playback_, list_ and the other widgets, so it has to come before the connections and
    // the first rows below.
    buildLayout(windowTitle());
    if (environment_.playback) {
        connect(playback_.get(), &EditorPlayback::positionChanged, this, [this](qint64 microseconds) {
            positionMicroseconds_ = microseconds;
            evaluateActiveCue();
        });
        connect(playback_.get(), &EditorPlayback::firstFrameShown, this, [this] { hidePlayerSubtitles(0); });
    }
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!following_ || ownScroll_) return;
        // The check waits one turn of the event loop, so a scroll the dialog has begun by then is
        // not taken for the user's and does not end following.
        QTimer::singleShot(0, this, [this] {
            if (!ownScroll_) setFollowing(false);
        });
    });
    buildRowsFrom(0);
    rewriteTimes();
    updateEnabled();
}

EditAlignDialog::~EditAlignDialog() {
    // Stop hearing the player before it goes.
    if (playback_) playback_->disconnect(this);
}

void EditAlignDialog::buildLayout(const QString& title) {
    const QSize limit = sizeLimitFor(parentWidget());
    setMaximumSize(limit);
    resize(limit);
    auto* layout = new QVBoxLayout(this);
    auto* heading = toneLabel(title, 18, TextTone::Primary, 600, this, false);
    heading->setMaximumWidth(limit.width() - 48);
    // Setting the shortened text keeps a long file name from widening the dialog; the window title
    // keeps the full name.
    heading->setText(heading->fontMetrics().elidedText(title, Qt::ElideRight, limit.width() - 48));
    layout->addWidget(heading);

    // The picture with the active cue's text over its bottom.
    auto* stage = new QWidget(this);
    // About a third of the dialog's height: a limit of 828 gives 281 pixels, and small or large
    // dialogs stop at 220 and 520.
    stage->setFixedHeight(std::clamp(static_cast<int>(limit.height() * 0.34), 220, 520));
    auto* stageLayout = new QGridLayout(stage);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    if (environment_.playback) {
        playback_ = environment_.playback(item_.videoPath, item_.videoFileName, stage);
        stageLayout->addWidget(playback_->view(), 0, 0);
    }
    auto* overlay = new QWidget(stage);
    // The overlay shares grid cell 0,0 with the player view and lies over it, so without this it
    // would take the clicks meant for the player.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* overlayLayout = new QVBoxLayout(overlay);
    overlayLayout->setContentsMargins(12, 0, 12, 104);
    overlayLayout->addStretch();
    activeText_ = new QLabel(overlay);
    activeText_->setObjectName(QStringLiteral("editor-active-cue"));
    activeText_->setAlignment(Qt::AlignCenter);
    activeText_->setWordWrap(true);
    activeText_->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 500; padding: 4px 10px; "
                                              "border-radius: 6px; background: rgba(0, 0, 0, 0.8);"));
    activeText_->hide();
    overlayLayout->addWidget(activeText_, 0, Qt::AlignHCenter);
    stageLayout->addWidget(overlay, 0, 0);
    layout->addWidget(stage);

    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(new QLabel(QStringLiteral("Alignment offset"), this));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("offset-slider"));
    // QSlider holds whole numbers only, so the offset is kept in hundredths of a second here: 1.25
    // s is position 125.
    slider_->setRange(static_cast<int>(-kAlignmentOffsetLimit * kSliderSteps),
                      static_cast<int>(kAlignmentOffsetLimit * kSliderSteps));
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { setAlignmentOffset(static_cast<double>(value) / kSliderSteps); });
    offsetRow->addWidget(slider_, 1);
    for (const double step : kNudges) {
        auto* nudge = secondaryButton(nudgeLabel(step), this);
        nudge->setObjectName(QStringLiteral("offset-nudge-%1").arg(nudgeLabel(step)));
        // Steps from offset_ and not from the slider, whose position is rounded to hundredths.
        connect(nudge, &QPushButton::clicked, this, [this, step] { setAlignmentOffset(offset_ + step); });
        nudges_.append(nudge);
        offsetRow->addWidget(nudge);
    }
    offsetField_ = new QLineEdit(formatOffset(0), this);
    offsetField_->setObjectName(QStringLiteral("offset-field"));
    offsetField_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    offsetField_->setAlignment(Qt::AlignRight);
    offsetField_->setToolTip(QStringLiteral("Type an offset in seconds"));
    offsetField_->setFixedWidth(80);
    // Fires on Return and when the field loses focus. Text that does not parse is replaced by the
    // offset in force, so the field does not go on showing a value that is not used.
    connect(offsetField_, &QLineEdit::editingFinished, this, [this] {
        const std::optional<double> typed = parseAlignmentOffsetText(offsetField_->text());
        if (typed) {
            setAlignmentOffset(*typed);
        } else {
            offsetField_->setText(formatOffset(offset_));
        }
    });
    offsetRow->addWidget(offsetField_);
    offsetRow->addWidget(new QLabel(QStringLiteral("s"), this));
    layout->addLayout(offsetRow);

    auto* header = new QHBoxLayout;
    countLabel_ = toneLabel(QString(), 14, TextTone::Primary, 600, this, false);
    header->addWidget(countLabel_);
    followToggle_ = secondaryButton(QString(), this);
    followToggle_->setObjectName(QStringLiteral("follow-video"));
    connect(followToggle_, &QPushButton::clicked, this, [this] {
        setFollowing(!following_);
        // setFollowing does not scroll by itself, and the next scroll would come only when the
        // active cue changes, so the list is brought to the current cue here.
        if (following_ && activeIndex_ >= 0) scrollToCue(activeIndex_);
    });
    header->addWidget(followToggle_);
    header->addStretch();
    fixButton_ = secondaryButton(QStringLiteral("Fix common problems"), this);
    fixButton_->setToolTip(QStringLiteral("Find repeated cues, invented lines, overlaps and over-long lines, and say "
                                          "what it would change before changing anything"));
    connect(fixButton_, &QPushButton::clicked, this, &EditAlignDialog::fixCommonProblems);
    header->addWidget(fixButton_);
    fitAllButton_ = secondaryButton(QStringLiteral("Fit all to reading speed"), this);
    fitAllButton_->setToolTip(QStringLiteral("Give every cue the on-screen time the generator would now give it: at "
                                             "least 1.5s, longer for a longer line, never into the next cue"));
    connect(fitAllButton_, &QPushButton::clicked, this, [this] {
        if (busy_ || cues_.empty()) return;
        fitAllToReadingSpeed(cues_);
        rewriteTimes();
        edited();
    });
    header->addWidget(fitAllButton_);
    layout->addLayout(header);

    list_ = new QScrollArea(this);
    list_->setObjectName(QStringLiteral("cue-list"));
    list_->setWidgetResizable(true);
    list_->setMaximumWidth(limit.width() - 48);
    auto* rows = new QWidget(list_);
    rowsLayout_ = new QVBoxLayout(rows);
    rowsLayout_->setSpacing(6);
    noCues_ = new QLabel(QStringLiteral("No cues could be parsed from this subtitle."), rows);
    rowsLayout_->addWidget(noCues_);
    // Stays the last item of the layout: it keeps a short list at the top, and buildRowsFrom
    // inserts rows just before it.
    rowsLayout_->addStretch();
    list_->setWidget(rows);
    layout->addWidget(list_, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    cancel_ = secondaryButton(QStringLiteral("Cancel"), this);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    saveChanges_ = secondaryButton(QStringLiteral("Save changes"), this);
    connect(saveChanges_, &QPushButton::clicked, this, [this] { save(false); });
    saveChanges_->setObjectName(QStringLiteral("editor-save-changes"));
    // A single ampersand in a button text marks a shortcut key in Qt, so it has to be escaped to
    // be shown.
    saveApprove_ = new PrimaryButton(literalAmpersands(QStringLiteral("Save & approve")), this);
    saveApprove_->setObjectName(QStringLiteral("editor-save-approve"));
    connect(saveApprove_, &QPushButton::clicked, this, [this] { save(true); });
    actions->addWidget(cancel_);
    actions->addWidget(saveChanges_);
    actions->addWidget(saveApprove_);
    layout->addLayout(actions);
    // Return commits a time or offset field; it must not also press a button
    // (a nudge, or "Save & approve") as a dialog's default button would.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // findChildren sees just the buttons that exist by now, so this loop stays after the last
        // one is made. Cue rows come later but use QToolButton, which cannot be a dialog's default
        // button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Also gives the toggle its first text, tooltip and style, as it was created with an empty
    // label.
    setFollowing(true);
}

// Builds rows for up to 40 cues from `first` and queues the rest: 100 cues take three turns,
// starting at 0, 40 and 80. Until its turn comes a cue has no row, so rowOf can return null for
// it.
void EditAlignDialog::buildRowsFrom(std::size_t first) {
    // Long subtitles get their rows a share per turn of the event loop, so the
    // dialog answers at once.
    const std::size_t last = std::min(cues_.size(), first + kRowsPerTurn);
    EditAlignCueRow::Actions actions;
    actions.commitTime = [this](int key, CueTimeField field, const QString& typed) {
        const std::optional<std::size_t> index = indexOf(key);
        if (!index || busy_) return;
        const bool stored = commitCueTime(cues_[*index], field, typed, offset_);
        // Runs even when nothing was stored, so the row is redrawn from the cue and can show its
        // error. Only a stored time counts as an edit.
        rewriteTimes();
        if (stored) edited();
    };
    actions.textEdited = [this](int key, const QString& text) {
        const std::optional<std::size_t> index = indexOf(key);
        // Unchanged text is not an edit, so revision_ stays as it is.
        if (!index || cues_[*index].text == text) return;
        cues_[*index].text = text;
        edited();
    };
    actions.jump = [this](int key) { jumpTo(key); };
    actions.fit = [this](int key) {
        const std::optional<std::size_t> index = indexOf(key);
        if (!index || busy_) return;
        fitCueToReadingSpeed(cues_, *index);
        rewriteTimes();
        edited();
    };
    actions.remove = [this](int key) {
        const std::optional<std::size_t> index = indexOf(key);
        if (!index || busy_) return;
        cues_.erase(cues_.begin() + static_cast<std::ptrdiff_t>(*index));
        if (EditAlignCueRow* row = rowOf(key)) {
            rows_.remove(key);
            // This runs inside a callback from the row itself, so the row must outlive the call:
            // it is hidden at once and deleted when control is back in the event loop.
            row->hide();
            row->deleteLater();
        }
        // Cues after the removed one have moved down by one, so the old index may name another
        // cue. With -1, evaluateActiveCue in edited sets the highlight afresh.
        activeIndex_ = -1;
        rewriteTimes();
        edited();
        // Removing the last cue has to disable the buttons that need at least one.
        updateEnabled();
    };
    for (std::size_t i = first; i < last; ++i) {
        auto* row = new EditAlignCueRow(cues_[i], actions, list_->widget());
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
        rows_.insert(cues_[i].rowKey, row);
        row->showTimes(cues_[i], offset_, runsIntoNextCue(cues_, i));
        // The active cue may have been chosen before its row existed, in which case
        // evaluateActiveCue had nothing to highlight, so the new row catches up here.
        row->setActive(static_cast<int>(i) == activeIndex_);
        row->setBusy(busy_);
    }
    if (last < cues_.size()) {
        // Captured so that a queued turn can tell whether the key counter has moved on since, as a
        // sign of a new list.
        const int generation = nextRowKey_;
        QTimer::singleShot(0, this, [this, last, generation] {
            // A replaced list builds its own rows.
            if (generation == nextRowKey_) buildRowsFrom(last);
        });
    }
}

// Drops the rows and starts again from cues_, which must already hold the new list. The active
// index is cleared first, so that no new row is highlighted from an index into the old list.
void EditAlignDialog::rebuildRows() {
    for (EditAlignCueRow* row : std::as_const(rows_)) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    activeIndex_ = -1;
    buildRowsFrom(0);
}

EditAlignCueRow* EditAlignDialog::rowOf(int rowKey) const { return rows_.value(rowKey, nullptr); }

std::optional<std::size_t> EditAlignDialog::indexOf(int rowKey) const {
    for (std::size_t i = 0; i < cues_.size(); ++i) {
        if (cues_[i].rowKey == rowKey) return i;
    }
    return std::nullopt;
}

// Goes over the whole list because one changed time can also alter the overlap warning of the cue
// before it, and a new offset changes the times shown in each row.
void EditAlignDialog::rewriteTimes() {
    for (std::size_t i = 0; i < cues_.size(); ++i) {
        if (EditAlignCueRow* row = rowOf(cues_[i].rowKey)) row->showTimes(cues_[i], offset_, runsIntoNextCue(cues_, i));
    }
    countLabel_->setText(QStringLiteral("Cues (%1)").arg(cues_.size()));
    noCues_->setVisible(cues_.empty());
}

// Called after a change to cues_. The cue under the playhead or its text may now differ even
// though the video has not moved.
void EditAlignDialog::edited() {
    ++revision_;
    evaluateActiveCue();
}

// The slider, the nudges and the typed field all end here, so the three agree. The cues keep their
// own times and revision_ does not rise.
void EditAlignDialog::setAlignmentOffset(double offset) {
    offset_ = clampOffset(offset);
    offsetField_->setText(formatOffset(offset_));
    // Without the blocker the slider would call back with its rounded value: an offset_ of 1.234
    // sets position 123, which would turn the offset into 1.23.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(static_cast<int>(std::lround(offset_ * kSliderSteps)));
    rewriteTimes();
    evaluateActiveCue();
}

// Runs on each position report, so rows and scrolling are touched only when the index changes. The
// overlay text is refreshed regardless, because an edit can change the text of the same cue.
void EditAlignDialog::evaluateActiveCue() {
    const int index = activeCueAt(cues_, offset_, positionMicroseconds_);
    if (index != activeIndex_) {
        // The list may have become shorter since the index was set, so it is checked before use.
        if (activeIndex_ >= 0 && activeIndex_ < static_cast<int>(cues_.size())) {
            if (EditAlignCueRow* old = rowOf(cues_[static_cast<std::size_t>(activeIndex_)].rowKey)) old->setActive(false);
        }
        activeIndex_ = index;
        if (index >= 0) {
            if (EditAlignCueRow* now = rowOf(cues_[static_cast<std::size_t>(index)].rowKey)) now->setActive(true);
            if (following_) {
                scrollToCue(index);
            } else if (rowPartlyVisible(index)) {
                // The video has reached a cue the user has in view, so following starts again
                // without a click.
                setFollowing(true);
            }
        }
    }
    showActiveText();
}

void EditAlignDialog::showActiveText() {
    const QString text =
        activeIndex_ >= 0 ? cues_[static_cast<std::size_t>(activeIndex_)].text.trimmed() : QString();
    activeText_->setText(text);
    activeText_->setVisible(!text.isEmpty());
}

void EditAlignDialog::scrollToCue(int index) {
    if (!list_->isVisible() || index < 0 || index >= static_cast<int>(cues_.size())) return;
    // Tells the scroll bar handler that the coming movement is not the user's. It is cleared in
    // revealRow or in the timer below.
    ownScroll_ = true;
    const int key = cues_[static_cast<std::size_t>(index)].rowKey;
    if (EditAlignCueRow* row = rowOf(key)) {
        revealRow(row, true);
        return;
    }
    QScrollBar* bar = list_->verticalScrollBar();
    // The row is not built yet, so its place is estimated from its share of the list: index 50 of
    // 200 with a maximum of 5000 scrolls to 1250.
    bar->setValue(std::clamp(static_cast<int>(static_cast<double>(bar->maximum()) * index /
                                              static_cast<double>(cues_.size())),
                             bar->minimum(), bar->maximum()));
    // Looks the row up again by key, as it may have been built or removed meanwhile. The flag is
    // released either way; otherwise user scrolling could no longer end following.
    QTimer::singleShot(16, this, [this, key] {
        if (EditAlignCueRow* row = rowOf(key); row && isVisible()) revealRow(row, false);
        ownScroll_ = false;
    });
}

void EditAlignDialog::revealRow(EditAlignCueRow* row, bool animated) {
    QScrollBar* bar = list_->verticalScrollBar();
    // A row at 1000 in a viewport 400 high gives 1000 - 120 = 880. Rows near either end are held
    // to the bar's range.
    const int target = std::clamp(row->y() - static_cast<int>(list_->viewport()->height() * kRevealShare),
                                  bar->minimum(), bar->maximum());
    if (!animated) {
        bar->setValue(target);
        // setValue emits valueChanged before it returns, so the handler has already run with the
        // flag still set.
        ownScroll_ = false;
        return;
    }
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(180);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    animation->setEasingCurve(easeOut);
    // No start value is set, so the animation begins wherever the bar stands.
    animation->setEndValue(target);
    connect(animation, &QPropertyAnimation::finished, this, [this] { ownScroll_ = false; });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool EditAlignDialog::rowPartlyVisible(int index) const {
    const EditAlignCueRow* row = rowOf(cues_[static_cast<std::size_t>(index)].rowKey);
    if (!row) return false;
    const int top = list_->verticalScrollBar()->value();
    const int bottom = top + list_->viewport()->height();
    // Both sides are in the coordinates of the list's content. With 100 to 500 in view, a row from
    // 90 to 120 counts, while one ending exactly at 100 does not.
    return row->y() + row->height() > top && row->y() < bottom;
}

void EditAlignDialog::setFollowing(bool following) {
    following_ = following;
    const AppPalette palette = paletteOf(this);
    if (following_) {
        followToggle_->setText(QStringLiteral("Following video"));
        followToggle_->setToolTip(QStringLiteral("The list is following the video. Scroll it to stop."));
        const QColor accent = palette.accentColor();
        followToggle_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(%2, %3, %4, 0.14); }")
                                         .arg(accent.name())
                                         .arg(accent.red())
                                         .arg(accent.green())
                                         .arg(accent.blue()));
    } else {
        followToggle_->setText(QStringLiteral("Follow video"));
        followToggle_->setToolTip(QStringLiteral("Jump back to the cue the video is on and keep up with it"));
        followToggle_->setStyleSheet(QString());
    }
}

// Newly built rows copy busy_, so the flag is set before anything else. The signal goes out last,
// when the controls already match the new state.
void EditAlignDialog::setBusy(bool busy) {
    busy_ = busy;
    for (EditAlignCueRow* row : std::as_const(rows_)) row->setBusy(busy);
    updateEnabled();
    Q_EMIT busyChanged(busy);
}

void EditAlignDialog::updateEnabled() {
    slider_->setEnabled(!busy_);
    offsetField_->setEnabled(!busy_);
    for (QPushButton* nudge : std::as_const(nudges_)) nudge->setEnabled(!busy_);
    fixButton_->setEnabled(!busy_ && !cues_.empty());
    fitAllButton_->setEnabled(!busy_ && !cues_.empty());
    // Does not depend on busy_: following only moves the list and changes no cue.
    followToggle_->setEnabled(!cues_.empty());
    cancel_->setEnabled(!busy_);
    saveChanges_->setEnabled(!busy_ && maySave_);
    saveApprove_->setEnabled(!busy_ && maySave_);
}

void EditAlignDialog::jumpTo(int rowKey) {
    const std::optional<std::size_t> index = indexOf(rowKey);
    if (!index || busy_ || !playback_) return;
    // Cue times are stored without the offset, so it is added to reach the moment the row shows.
    playback_->seekTo(cueMilliseconds(shownTime(cues_[*index].start, offset_)));
}

void EditAlignDialog::save(bool approve) {
    if (busy_ || !maySave_) return;
    setBusy(true);
    // Made before the job starts, with the offset worked into the times. The job gets copies and
    // so never touches cues_ or a widget.
    const QString srt = editorCuesToSrt(cues_, offset_);
    calls_.run<Result<void>>(
        [database = environment_.database, id = item_.id, srt, approve](std::stop_token) -> Result<void> {
            SubtitleReviewService service(*database);
            // The content is stored first, and approval is tried only if that worked.
            if (auto saved = service.saveEditedContent(id, srt); !saved) return saved;
            if (!approve) return {};
            auto approved = service.approveReviewItem(id);
            if (!approved) return tl::make_unexpected(approved.error());
            // A successful call can still answer false, which means there was no such item to
            // approve; this is reported as a failure as well.
            if (!*approved) return tl::make_unexpected(QStringLiteral("That subtitle is no longer in the review queue"));
            return {};
        },
        [this, approve, srt](const Result<void>& saved) {
            if (!isVisible()) return;
            if (saved) {
                item_.subtitleContent = srt;
                item_.format = QStringLiteral("srt");
                // The saved times already contain the offset, so the item must not carry a
                // separate one that could be applied again.
                item_.timeshiftOffset.reset();
                // Busy stays on: the dialog is closing.
                result_ = approve;
                accept();
                return;
            }
            setBusy(false);
            TextNoticeOptions options;
            options.error = saved.error();
            options.next = QStringLiteral("Your edits are still on screen. Try saving again.");
            showTextNotice(this, QStringLiteral("Could not save your subtitle edits"), options);
        });
}

// First half of the cleaning: measures silences in the background while editing is locked, then
// hands them to applyCleaning.
void EditAlignDialog::fixCommonProblems() {
    if (busy_ || cues_.empty()) return;
    setBusy(true);
    calls_.run<std::vector<SilenceSpan>>(
        [ffmpeg = environment_.ffmpeg, video = item_.videoPath](std::stop_token stop) {
            auto measured = measureSilences(ffmpeg ? ffmpeg() : std::nullopt, video, std::chrono::seconds(180), stop);
            if (!measured) {
                qInfo().noquote() << QStringLiteral("Fix common problems: silence pass skipped — ") + measured.error();
                // A failed measurement is only logged; the empty list lets the cleaning go on
                // without silences.
                return std::vector<SilenceSpan>{};
            }
            return *measured;
        },
        [this](const std::vector<SilenceSpan>& silences) {
            if (!isVisible()) return;
            // Has to come before applyCleaning, which may rebuild the rows, and new rows would
            // otherwise start out locked.
            setBusy(false);
            applyCleaning(silences);
        });
}

// Works on a separate result and leaves cues_ alone until the user agrees, so declining changes
// nothing.
void EditAlignDialog::applyCleaning(const std::vector<SilenceSpan>& silences) {
    CleanedCues cleaned = cleanGeneratedCues(cleaningInput(cues_), silences);
    if (!cleaned.report.changedSomething()) {
        showClosableNotice(this, QStringLiteral("Nothing to fix"),
                           QStringLiteral("No repeated cues, invented lines, sound descriptions, cues over silence, "
                                          "overlaps or over-long lines in this subtitle."),
                           NoticeSeverity::Success);
        return;
    }
    QPointer<EditAlignDialog> self(this);
    const bool fix = askToFixCommonProblems(this, cleaned.report);
    // The dialog may have been destroyed or closed while the question was open. `self` is tested
    // first, because isVisible may not be called on a destroyed dialog.
    if (!self || !fix || !isVisible()) return;
    cues_ = cuesFromCleaning(cleaned.cues, nextRowKey_);
    // Comes before rewriteTimes and edited, so that both work on the rows of the new list and the
    // highlight lands on one of them.
    rebuildRows();
    rewriteTimes();
    edited();
    updateEnabled();
    const int changed = cleaned.report.changedCount();
    showClosableNotice(this,
                       QStringLiteral("Fixed %1 %2").arg(changed).arg(changed == 1 ? QStringLiteral("thing")
                                                                                   : QStringLiteral("things")),
                       cleanupSummaryLines(cleaned.report).join(QStringLiteral("; ")), NoticeSeverity::Success);
}

// Hides the player's own subtitles, then schedules the next attempt, until the table of waits is
// used up. A dialog that is no longer visible ends the chain.
void EditAlignDialog::hidePlayerSubtitles(int step) {
    if (step >= static_cast<int>(std::size(kSubtitleHideWaits))) return;
    environment_.schedule(kSubtitleHideWaits[step], this, [this, step] {
        if (!isVisible()) return;
        // The player may load the video's own subtitle track late.
        if (playback_ && playback_->hasPlayer()) playback_->hideOwnSubtitles();
        hidePlayerSubtitles(step + 1);
    });
}

}  // namespace vlx
