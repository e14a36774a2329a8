/*
 * Lets the user shape a Speech Boost recipe for one file and hear 30 seconds of it before
 * accepting. The controls change recipe_ or windowStart_ through setRecipe() and setWindowStart(),
 * and refresh() then redraws the widgets from that state. Renders run through calls_ and hand back
 * a clip, tuned or untouched; replacePlayer() then puts up a player for whatever fileToPlay()
 * picks. A tuned clip is remembered with a key of its recipe and window, which tells later whether
 * the controls have moved on. Closing the dialog disposes of the renderer.
 */
#include "app/media/ui/audio/tune_audio_dialog.h"
#include "app/core/path_helpers.h"

#include "app/media/audio/tune_audio_texts.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Same order as the segments Off, Light, Medium and Strong: the control's callback turns an index
// into a value through this table, and refresh() searches it for the way back.
const AudioEvenOut kEvenOuts[] = {AudioEvenOut::off, AudioEvenOut::light, AudioEvenOut::medium, AudioEvenOut::strong};

QPushButton* namedButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// A slider in half decibels over [low, high] dB, with its hint and value.
QSlider* gainSlider(double low, double high, const QString& name, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    // QSlider holds whole numbers, so one step stands for half a decibel: -6 to 12 dB becomes -12
    // to 24, and position 7 is 3.5 dB.
    slider->setRange(static_cast<int>(low * 2), static_cast<int>(high * 2));
    return slider;
}

QString titleFor(const QString& path) {
    return QStringLiteral("Tune audio — ") + QFileInfo(path).fileName();
}

}  // namespace

// The widgets must exist before the background calls start, since the results are written into
// them. The dialog opens on the file itself and doesn't wait for its length or its on-disk name.
TuneAudioDialog::TuneAudioDialog(QString path, std::optional<AudioBalanceReportDocument> report,
                                 BackgroundRunner runner, QWidget* parent,
                                 std::shared_ptr<AudioPreviewRenderer> renderer)
    : QDialog(parent),
      path_(std::move(path)),
      report_(std::move(report)),
      renderer_(renderer ? std::move(renderer) : std::make_shared<AudioPreviewRenderer>()),
      calls_(this, std::move(runner)) {
    setObjectName(QStringLiteral("tuneAudioDialog"));
    setWindowTitle(QStringLiteral("Tune audio"));
    resize(760, 720);
    // Starts the window where the report's sample was taken. No report, no offset or a negative
    // offset gives 0. The length isn't known yet, so the value is clamped once the probe answers.
    windowStart_ = report_ && report_->sampleOffsetSeconds && *report_->sampleOffsetSeconds >= 0
                       ? *report_->sampleOffsetSeconds
                       : 0;
    build();
    // The work captures the renderer's shared pointer and a copy of the path, not the dialog, so
    // it doesn't depend on the dialog's lifetime while it runs.
    calls_.run<std::optional<qint64>>(
        [renderer = renderer_, path = path_](std::stop_token) { return renderer->probeDuration(path); },
        [this](const std::optional<qint64>& durationMs) {
            // Without a duration the length and the window stay as they were.
            if (!durationMs) return;
            // Whole seconds, rounded down: 90500 ms counts as 90.
            lengthSeconds_ = *durationMs / 1000;
            windowStart_ = clampPreviewWindowStart(windowStart_, lengthSeconds_);
            refresh();
        });
    // The stored path may differ from the file's own name in letter case;
    // the title shows the name as the disk keeps it.
    calls_.run<QString>([path = path_](std::stop_token) { return resolveOnDiskCase(path); },
                        [this](const QString& onDisk) {
                            // Only the title takes the disk's spelling; path_ keeps the stored
                            // one, which rendering and playback go on using.
                            if (onDisk != path_) title_->setFullText(titleFor(onDisk));
                        });
    refresh();
    replacePlayer();
}

// Covers a dialog destroyed without passing through done(). After a normal close this is a second
// dispose() call.
TuneAudioDialog::~TuneAudioDialog() {
    renderer_->dispose();
}

// Creates the widgets and wires them up, leaving most texts empty and states unset. refresh()
// fills them in, so it must not run before this has finished.
void TuneAudioDialog::build() {
    auto* column = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    QLabel* icon = toneIconLabel(appIcon(QStringLiteral("music")), 18, TextTone::Primary, this);
    icon->setObjectName(QStringLiteral("tuneAudioIcon"));
    titleRow->addWidget(icon);
    title_ = new ElidedLabel(titleFor(path_), 1, this);
    title_->setObjectName(QStringLiteral("tuneAudioTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    titleRow->addWidget(title_, 1);
    column->addLayout(titleRow);
    // An empty layout that keeps the player's place in the column, so that replacePlayer() can
    // swap players without touching the rows around it.
    playerSlot_ = new QVBoxLayout;
    column->addLayout(playerSlot_, 1);

    auto* listening = new QHBoxLayout;
    original_ = namedButton(QStringLiteral("Original"), QStringLiteral("tuneOriginal"), this);
    tunedButton_ = namedButton(QStringLiteral("Tuned"), QStringLiteral("tuneTuned"), this);
    // A checkable button flips itself on each click. Each click handler here ends in refresh(),
    // directly or through another method, which sets the check marks from the real state again.
    for (QPushButton* toggle : {original_, tunedButton_}) toggle->setCheckable(true);
    status_ = toneLabel(QString(), 12, TextTone::Muted, 400, this);
    status_->setObjectName(QStringLiteral("tuneStatus"));
    listening->addWidget(original_);
    listening->addWidget(tunedButton_);
    listening->addWidget(status_, 1);
    column->addLayout(listening);
    connect(original_, &QPushButton::clicked, this, [this] {
        // With no tuned clip there is nothing to compare and the file itself is already playing,
        // so the click only has its check mark undone.
        if (!tuned_) return refresh();
        // The comparison needs both clips over the same stretch. With the tuned clip at 60 s and
        // the plain one missing or rendered at 0 s, a new plain clip is rendered first, and its
        // callback switches the player.
        if (!plain_ || plain_->windowStartSeconds != windowStart_) return renderPreview(false);
        playingTuned_ = false;
        replacePlayer();
    });
    // The button is enabled only while a tuned clip exists. Clicking it when that clip is already
    // playing leaves the player alone and just restores the check mark.
    connect(tunedButton_, &QPushButton::clicked, this, [this] {
        playingTuned_ = true;
        replacePlayer();
    });

    QLabel* measured = toneLabel(tuneMeasurementLine(report_), 12, TextTone::Secondary, 400, this);
    measured->setObjectName(QStringLiteral("tuneMeasurement"));
    column->addWidget(measured);

    // The value label comes in as a reference to a member pointer: the helper creates the label
    // and stores it there, for refresh() to write the gain into.
    const auto sliderRow = [&](const QString& label, const QString& hint, QSlider* slider, QLabel*& value) {
        auto* row = new QHBoxLayout;
        row->addWidget(toneLabel(label, 13, TextTone::Primary, 600, this, false));
        row->addWidget(slider, 1);
        value = toneLabel(QString(), 12, TextTone::Primary, 400, this, false);
        row->addWidget(value);
        column->addLayout(row);
        column->addWidget(toneLabel(hint, 11, TextTone::Muted, 400, this));
    };
    dialogue_ = gainSlider(-6, 12, QStringLiteral("tuneDialogue"), this);
    sliderRow(QStringLiteral("Dialogue"), QStringLiteral("What the speech band gets, on top of everything else."),
              dialogue_, dialogueValue_);
    rest_ = gainSlider(-12, 0, QStringLiteral("tuneRest"), this);
    sliderRow(QStringLiteral("Everything else"),
              QStringLiteral("Music and effects — the bands above and below the voice."), rest_, restValue_);
    // Each control rebuilds the whole recipe with its own part replaced and the rest taken from
    // recipe_. Halves are turned back into decibels, so position 7 gives 3.5 dB.
    connect(dialogue_, &QSlider::valueChanged, this, [this](int halves) {
        setRecipe(
            SpeechBoostSettings::tuned(halves / 2.0, recipe_.restGainDb, recipe_.evenOut, recipe_.loudnessTargetLufs));
    });
    connect(rest_, &QSlider::valueChanged, this, [this](int halves) {
        setRecipe(SpeechBoostSettings::tuned(recipe_.dialogueGainDb, halves / 2.0, recipe_.evenOut,
                                             recipe_.loudnessTargetLufs));
    });
    column->addWidget(toneLabel(QStringLiteral("Even it out"), 13, TextTone::Primary, 600, this));
    evenOut_ = new SegmentedChoice(
        2, {QStringLiteral("Off"), QStringLiteral("Light"), QStringLiteral("Medium"), QStringLiteral("Strong")},
        [this](int index) {
            // The clamp keeps the index inside the four entries of kEvenOuts, whatever the control
            // reports.
            setRecipe(SpeechBoostSettings::tuned(recipe_.dialogueGainDb, recipe_.restGainDb,
                                                 kEvenOuts[std::clamp(index, 0, 3)], recipe_.loudnessTargetLufs));
        },
        this);
    column->addWidget(evenOut_);
    column->addWidget(toneLabel(QStringLiteral("How hard the loud and the quiet are pulled together."), 11,
                                TextTone::Muted, 400, this));
    auto* loudnessRow = new QHBoxLayout;
    loudnessRow->addWidget(toneLabel(QStringLiteral("Loudness target"), 13, TextTone::Primary, 600, this, false));
    loudness_ = new QComboBox(this);
    loudness_->setObjectName(QStringLiteral("tuneLoudness"));
    // The number stored with each item is the target that goes into the recipe. refresh() finds
    // the item by that number, so the visible text can change freely while the number can't.
    loudness_->addItem(QStringLiteral("−23 LUFS — broadcast"), -23);
    loudness_->addItem(QStringLiteral("−19 LUFS — TV, what Fix uses"), -19);
    loudness_->addItem(QStringLiteral("−16 LUFS — streaming"), -16);
    // Qt emits activated for a user's choice and not when code sets the index, so refresh() can't
    // trigger this.
    connect(loudness_, &QComboBox::activated, this, [this](int index) {
        setRecipe(SpeechBoostSettings::tuned(recipe_.dialogueGainDb, recipe_.restGainDb, recipe_.evenOut,
                                             loudness_->itemData(index).toInt()));
    });
    loudnessRow->addWidget(loudness_, 1);
    column->addLayout(loudnessRow);
    column->addWidget(toneLabel(QStringLiteral("Where the whole file ends up. Lower is quieter overall and leaves more "
                                               "room for the loud moments."),
                                11, TextTone::Muted, 400, this));

    auto* windowRow = new QHBoxLayout;
    windowRow->addWidget(toneLabel(QStringLiteral("Preview window"), 13, TextTone::Primary, 600, this, false));
    range_ = toneLabel(QString(), 12, TextTone::Primary, 400, this, false);
    range_->setObjectName(QStringLiteral("tuneWindowRange"));
    windowRow->addWidget(range_, 1);
    back_ = namedButton(QStringLiteral("−1 min"), QStringLiteral("tuneWindowBack"), this);
    forward_ = namedButton(QStringLiteral("+1 min"), QStringLiteral("tuneWindowForward"), this);
    noisy_ = namedButton(QStringLiteral("Pick a noisy bit"), QStringLiteral("tuneNoisyBit"), this);
    for (QPushButton* button : {back_, forward_, noisy_}) windowRow->addWidget(button);
    column->addLayout(windowRow);
    note_ = toneLabel(QString(), 11, TextTone::Muted, 400, this);
    note_->setObjectName(QStringLiteral("tuneWindowNote"));
    column->addWidget(note_);
    // The note belongs to the last noisy-bit pick, so moving the window by hand clears it.
    // Stepping past either end is left to the clamp in setWindowStart().
    connect(back_, &QPushButton::clicked, this, [this] {
        windowNote_.clear();
        setWindowStart(windowStart_ - 60);
    });
    connect(forward_, &QPushButton::clicked, this, [this] {
        windowNote_.clear();
        setWindowStart(windowStart_ + 60);
    });
    connect(noisy_, &QPushButton::clicked, this, [this] {
        // Uses the length known so far, which the probe may not have delivered yet. The start it
        // returns passes through the same clamp as the minute steps.
        const NoisyBitChoice choice = pickNoisyBit(report_, lengthSeconds_);
        windowNote_ = choice.note;
        setWindowStart(choice.startSeconds);
    });

    renderingRow_ = new QWidget(this);
    auto* renderingLine = new QHBoxLayout(renderingRow_);
    renderingLine->setContentsMargins(0, 0, 0, 0);
    renderingLine->addWidget(new ProgressRing(16, 2, renderingRow_));
    renderingText_ = toneLabel(QString(), 12, TextTone::Secondary, 400, renderingRow_);
    renderingLine->addWidget(renderingText_, 1);
    column->addWidget(renderingRow_);

    auto* errorContent = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorContent);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorText_ = plainLabel(QString(), errorContent);
    errorText_->setWordWrap(true);
    errorColumn->addWidget(errorText_);
    copyDetails_ = new LinkButton(QStringLiteral("Copy details"), errorContent);
    copyDetails_->setObjectName(QStringLiteral("tuneCopyDetails"));
    connect(copyDetails_, &QPushButton::clicked, this, [this] {
        // Copies the message, a blank line and the detail. refresh() hides the button when there
        // is no detail, and this test keeps the optionals from being read while empty.
        if (error_ && error_->detail)
            copyToClipboardWithNotice(this, error_->message + QStringLiteral("\n\n") + *error_->detail,
                                      QStringLiteral("details"));
    });
    errorColumn->addWidget(copyDetails_, 0, Qt::AlignLeft);
    errorBar_ = new NoticeBar(
        NoticeSpec{QStringLiteral("That preview did not render"), errorContent, NoticeSeverity::Warning, true, false},
        {}, this);
    errorBar_->setObjectName(QStringLiteral("tuneErrorBar"));
    column->addWidget(errorBar_);

    auto* buttons = new QHBoxLayout;
    preview_ = namedButton(QStringLiteral("Preview"), QStringLiteral("tunePreview"), this);
    reset_ = namedButton(QStringLiteral("Reset to Fix's recipe"), QStringLiteral("tuneReset"), this);
    auto* cancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("tuneCancel"), this);
    apply_ = namedButton(QStringLiteral("Apply to a copy"), QStringLiteral("tuneApply"), this);
    apply_->setDefault(true);
    buttons->addWidget(preview_);
    buttons->addWidget(reset_);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply_);
    column->addLayout(buttons);
    // One button starts and stops, with rendering_ deciding which. Stopping doesn't clear the flag
    // here: the render's callback does that when the result arrives, so the controls stay locked
    // until then.
    connect(preview_, &QPushButton::clicked, this, [this] {
        if (rendering_) {
            renderer_->stop();
        } else {
            renderPreview(true);
        }
    });
    // Restores a default recipe but leaves the preview window and the rendered clips alone. An
    // earlier tuned clip can still be played, marked as out of date if its key no longer matches.
    connect(reset_, &QPushButton::clicked, this, [this] { setRecipe(SpeechBoostSettings{}); });
    // Both reject and accept end in done(), where the previews are disposed of, so neither button
    // needs cleanup of its own.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
}

// Picks the clip for the chosen side and falls back to the whole file when that clip was never
// rendered or is gone from disk. The player is therefore not pointed at a preview file already
// found missing.
QString TuneAudioDialog::fileToPlay() const {
    const std::optional<AudioPreview>& clip = playingTuned_ ? tuned_ : plain_;
    if (clip && QFileInfo::exists(clip->path)) return clip->path;
    return path_;
}

// A missing tuned clip is not stale. The key covers the recipe and the window start, so moving the
// window from 60 to 120 s makes the clip stale just as a slider does, and moving back makes it
// current again.
bool TuneAudioDialog::tunedIsStale() const {
    return tuned_ && tunedKey_ != tuneRecipeKey(recipe_, windowStart_);
}

// The one path by which the window buttons change windowStart_, so the clamp can't be skipped. It
// doesn't render or touch the player; an existing clip merely becomes stale.
void TuneAudioDialog::setWindowStart(qint64 seconds) {
    windowStart_ = clampPreviewWindowStart(seconds, lengthSeconds_);
    refresh();
}

// Gains are rounded to half decibels because the sliders can show nothing finer, which keeps the
// recipe and the handles in step. Like a window change, this only marks the clip as stale and
// starts no render.
void TuneAudioDialog::setRecipe(const SpeechBoostSettings& recipe) {
    recipe_ =
        SpeechBoostSettings::tuned(roundToHalfDecibel(recipe.dialogueGainDb), roundToHalfDecibel(recipe.restGainDb),
                                   recipe.evenOut, recipe.loudnessTargetLufs);
    refresh();
}

// Renders the current window with the recipe, or untouched when tuned is false; the renderer gets
// an empty optional for the latter. Only one render runs at a time, and a second call returns at
// once.
void TuneAudioDialog::renderPreview(bool tuned) {
    if (rendering_) return;
    rendering_ = true;
    error_.reset();
    renderingMessage_ = tuned ? QStringLiteral("Rendering 30 seconds with your settings…")
                              : QStringLiteral("Rendering the same 30 seconds untouched…");
    // Taken before the work starts, because the sliders stay usable during a render. If dialogue
    // moves from 3 to 4 dB meanwhile, the clip is stored under the key for 3 dB and shows as stale
    // on arrival.
    const QString key = tuneRecipeKey(recipe_, windowStart_);
    const std::optional<SpeechBoostSettings> recipe = tuned ? std::optional(recipe_) : std::nullopt;
    refresh();
    calls_.run<AudioPreviewResult>([renderer = renderer_, path = path_, start = windowStart_,
                                    recipe](std::stop_token) { return renderer->render(path, start, recipe); },
                                   [this, tuned, key](const AudioPreviewResult& result) {
                                       // Cleared for each outcome, success, failure or
                                       // cancellation, since the buttons stay disabled while it is
                                       // set.
                                       rendering_ = false;
                                       renderingMessage_.clear();
                                       if (const auto* preview = std::get_if<AudioPreview>(&result)) {
                                           if (tuned) {
                                               tuned_ = *preview;
                                               // Stored together with the clip, as tunedIsStale()
                                               // compares this key with the controls. The plain
                                               // clip needs no key: the window start it carries is
                                               // enough.
                                               tunedKey_ = key;
                                               playingTuned_ = true;
                                           } else {
                                               plain_ = *preview;
                                               playingTuned_ = false;
                                           }
                                           // playingTuned_ must be set before this, because
                                           // fileToPlay() reads it to choose the clip.
                                           replacePlayer();
                                       } else if (const auto& failure = std::get<AudioPreviewFailure>(result);
                                                  !failure.cancelled) {
                                           // Reached only by real failures. A render the user
                                           // stopped shows no error bar, and the earlier clips and
                                           // player stay as they were.
                                           error_ = failure;
                                       }
                                       refresh();
                                   });
}

// Brings the player in line with fileToPlay(). If the file is the one already loaded, the player
// is kept, so playback isn't interrupted, and only the widgets are refreshed.
void TuneAudioDialog::replacePlayer() {
    const QString file = fileToPlay();
    if (player_ && file == playing_) return refresh();
    playing_ = file;
    if (player_) {
        // Hidden at once so that two players never show together, while deleteLater() puts off the
        // deletion until control is back in the event loop.
        player_->hide();
        player_->deleteLater();
    }
    VlxPlayerSurfaceSettings settings;
    settings.sources = {PlayerSource{file, QFileInfo(file).fileName()}};
    settings.showTransport = true;
    settings.autoLoadSubtitles = true;
    // A rendered clip starts by itself, as the user asked to hear it. The file itself, shown when
    // the dialog opens, waits for the user.
    settings.autoplay = file != path_;
    player_ = new VlxPlayerSurface(std::move(settings), this);
    player_->setObjectName(QStringLiteral("tunePlayer"));
    player_->setMinimumHeight(220);
    playerSlot_->addWidget(player_);
    refresh();
}

// Writes the whole state into the widgets and changes none of it, so it can be called after any
// change and as often as needed.
void TuneAudioDialog::refresh() {
    {
        // Blocked so that setting a slider doesn't call setRecipe(), which would call refresh()
        // again from inside itself.
        const QSignalBlocker a(dialogue_), b(rest_), c(loudness_);
        // Decibels to half steps: 3.5 dB sets position 7. The clamp limits the handle only;
        // recipe_ keeps its value, and the label below shows that one.
        dialogue_->setValue(static_cast<int>(std::clamp(recipe_.dialogueGainDb, -6.0, 12.0) * 2));
        rest_->setValue(static_cast<int>(std::clamp(recipe_.restGainDb, -12.0, 0.0) * 2));
        // findData() returns -1 for a target that isn't in the list, and max() turns that into the
        // first entry so the box doesn't go blank. The recipe itself isn't altered.
        loudness_->setCurrentIndex(std::max(0, loudness_->findData(recipe_.loudnessTargetLufs)));
    }
    dialogueValue_->setText(tuneGainText(recipe_.dialogueGainDb));
    restValue_->setText(tuneGainText(recipe_.restGainDb));
    for (int i = 0; i < 4; ++i) {
        if (kEvenOuts[i] == recipe_.evenOut) evenOut_->setSelected(i);
    }
    range_->setText(tuneClockText(windowStart_) + QStringLiteral(" – ") + tuneClockText(windowStart_ + 30));
    note_->setText(windowNote_);
    note_->setVisible(!windowNote_.isEmpty());
    // The window can't be moved by these buttons during a render, while the recipe controls stay
    // usable.
    for (QPushButton* button : {back_, forward_, noisy_}) button->setEnabled(!rendering_);
    renderingRow_->setVisible(rendering_);
    renderingText_->setText(renderingMessage_);
    errorBar_->setVisible(error_.has_value());
    if (error_) errorText_->setText(error_->message);
    copyDetails_->setVisible(error_ && error_->detail);

    // Neither side is checked until a tuned clip exists, since there is nothing to compare before
    // that. Afterwards exactly one of the two is.
    original_->setChecked(tuned_ && !playingTuned_);
    original_->setEnabled(!rendering_);
    tunedButton_->setChecked(tuned_ && playingTuned_);
    tunedButton_->setEnabled(tuned_ && !rendering_);
    QString status;
    // Staleness comes first because the other texts describe the clip by the current window, which
    // holds only while clip and controls agree.
    if (tunedIsStale()) {
        status = QStringLiteral("You changed the controls since this preview. Preview again to hear the new settings.");
    } else if (!tuned_) {
        status = QStringLiteral(
            "Playing the file as it is. Preview renders 30 seconds with your settings so you can hear "
            "them before committing.");
    } else if (playingTuned_) {
        status = QStringLiteral("Playing your settings, %1 to %2.")
                     .arg(tuneClockText(windowStart_), tuneClockText(windowStart_ + 30));
    } else {
        status = QStringLiteral("Playing the file untouched, over the same window.");
    }
    status_->setText(status);
    setTextTone(status_, tunedIsStale() ? TextTone::Warning : TextTone::Muted);
    preview_->setText(rendering_ ? QStringLiteral("Stop rendering")
                                 : (tuned_ ? QStringLiteral("Preview again") : QStringLiteral("Preview")));
    // Off while the recipe is already the default, as a reset would change nothing.
    reset_->setEnabled(!rendering_ && !recipe_.isDefault());
    // Accepting waits until no render is running. Cancel stays enabled, so the dialog can be left
    // at any time.
    apply_->setEnabled(!rendering_);
}

// QDialog sends accept, reject and closing the window through here, which makes it the one place
// for the cleanup. It runs before the base class hides the dialog and reports the result.
void TuneAudioDialog::done(int result) {
    // Closing in any way stops a render and takes the previews away.
    renderer_->dispose();
    QDialog::done(result);
}

}  // namespace vlx
