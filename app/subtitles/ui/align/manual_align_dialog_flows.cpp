// The manual alignment dialog's flows: apply and close, the segment
// correction, the audio analysis with its report and log, and the help.
#include "app/subtitles/ui/align/subtitle_manual_align_dialog.h"

#include "app/core/settings_store.h"
#include "app/platform/file_manager.h"
#include "app/subtitles/ui/alignment_nudge_button.h"
#include "app/subtitles/ui/manager/sync_dialogs.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Set once the help has been shown and closed; from then on it no longer opens by itself.
constexpr auto kHelpSeenKey = "vlx_manual_align_help_seen";

// Info leaves the switch and shares the final return, so a level outside the four cases also ends
// as an info notice.
NoticeSeverity severityOfAlignLevel(AlignNoticeLevel level) {
    switch (level) {
        case AlignNoticeLevel::success:
            return NoticeSeverity::Success;
        case AlignNoticeLevel::warning:
            return NoticeSeverity::Warning;
        case AlignNoticeLevel::error:
            return NoticeSeverity::Error;
        case AlignNoticeLevel::info:
            break;
    }
    return NoticeSeverity::Info;
}

// Builds the rich text for the help. Titles and bodies are escaped before they go into the markup,
// and both are passed in a single arg call, so a percent sign followed by a digit in a title would
// not be taken for the body's place.
QString helpText() {
    const std::pair<QString, QString> sections[] = {
        {u"Speech vs Cues."_s,
         u"On the timeline, \"speech\" marks where dialogue is HEARD in the video; \"cues\" mark where lines appear "
         "in the SUBTITLE file. When the two line up, the subtitle matches the audio."_s},
        {u"Offset slider."_s,
         u"Shifts the whole subtitle earlier (−) or later (+). Dragging pauses the video so the frame holds; letting "
         "go applies the shift and resumes playback. Use the nudge buttons for fine 0.1 s / 1 s steps."_s},
        {u"Seek row."_s,
         u"Jump straight to the previous / next subtitle line, or skip ±5 s, so you can land on a line and check if "
         "it matches."_s},
        {u"Apply."_s,
         u"Writes the shifted subtitle to disk. The original is kept as a .bak (find it under Subtitle Manager → "
         "Track Record), so you can always revert."_s},
    };
    QString html = u"<p>Use this to fix subtitles that show up too early or too late. Play the video, watch where "
                   "the words are spoken, and nudge the subtitle until it matches.</p>"_s;
    for (const auto& [title, body] : sections) {
        html += u"<p><b>%1</b>&nbsp;&nbsp;%2</p>"_s.arg(title.toHtmlEscaped(), body.toHtmlEscaped());
    }
    return html;
}

}  // namespace

// No writes is reported as no value rather than 0. closeFlow uses this to choose between accepted
// and rejected, and showManualAlignDialog returns it to its caller.
std::optional<int> SubtitleManualAlignDialog::alignResult() const {
    const int writes = controller_->fileWrites();
    if (writes == 0) return std::nullopt;
    return writes;
}

// The flag is set before the rebuild, so that the rebuild sees it. Continuations that end a job
// clear busy_ directly instead and rebuild once, after their other changes are in place.
void SubtitleManualAlignDialog::setBusy(bool busy) {
    busy_ = busy;
    rebuild();
}

void SubtitleManualAlignDialog::showAlignNotice(const AlignNotice& notice) {
    QLabel* text = plainLabel(notice.text);
    text->setWordWrap(true);
    NoticeHost::of(this)->show(NoticeSpec{notice.title, text, severityOfAlignLevel(notice.level), true, true});
}

// Runs after the subtitle file has been written, so a failure here undoes nothing and is only
// logged. Without a player there is nothing to reload.
void SubtitleManualAlignDialog::reloadPlayerSubtitle(const char* failureLine) {
    if (!playback_) return;
    if (Result<void> reloaded = playback_->reloadSubtitle(); !reloaded) {
        qWarning().noquote() << QString::fromUtf8(failureLine) + reloaded.error();
    }
}

// Writes the whole-file shift through the controller. Busy is set before the controller is asked,
// so a second press, a segment correction or a close request is turned away until the outcome
// arrives.
void SubtitleManualAlignDialog::apply(bool closeAfter) {
    if (busy_) return;
    setBusy(true);
    controller_->apply([this, closeAfter](SubtitleManualAlignApplyOutcome outcome) {
        // The outcome can arrive after done() has shut the dialog down; then no notice, reload or
        // rebuild may follow.
        if (closed_) return;
        busy_ = false;
        if (outcome == SubtitleManualAlignApplyOutcome::applied) {
            reloadPlayerSubtitle("manual-align: player subtitle reload failed: ");
            // The player now shows the file itself; the preview starts from it.
            lastPushedOffset_ = controller_->offsetSeconds();
        }
        showAlignNotice(wholeFileApplyNotice(outcome, controller_->lastError()));
        // Only a shift that was really written closes the dialog. After any other outcome it stays
        // open with the notice showing and the user's offset still at hand.
        if (outcome == SubtitleManualAlignApplyOutcome::applied && closeAfter) {
            done(QDialog::Accepted);
            return;
        }
        rebuild();
    });
}

// The shared way out for Cancel, Escape and the window's close button. It does nothing while a
// write is running, and asks first if the slider holds a change that was not applied.
void SubtitleManualAlignDialog::closeFlow() {
    if (busy_ || closed_) return;
    if (controller_->isAboveApplyThreshold()) {
        QPointer<SubtitleManualAlignDialog> self(this);
        const bool discard = askSyncConfirmation(
            this, u"Discard the unsaved tweak?"_s,
            u"You've moved the slider but haven't pressed Apply. Closing now drops that change."_s, u"Discard"_s,
            u"Keep editing"_s);
        // The question runs its own event loop, so the dialog may be closed or destroyed before
        // the answer comes. `self` has to be tested before closed_, which is a member of the
        // dialog.
        if (!discard || !self || closed_) return;
    }
    // Earlier writes count even if the last tweak was discarded: one applied shift followed by a
    // dropped one still ends as accepted.
    done(alignResult() ? QDialog::Accepted : QDialog::Rejected);
}

void SubtitleManualAlignDialog::reject() {
    // Escape and the window's own close ask as "Cancel" does.
    closeFlow();
}

// Every way of closing ends here. closed_ is set before anything is torn down, because the
// continuations in this class test it before they touch the dialog, and the test around it keeps
// the teardown to a single run.
void SubtitleManualAlignDialog::done(int result) {
    if (!closed_) {
        closed_ = true;
        previewTimer_->stop();
        controller_->dispose();
        // Cuts the player's signals to this dialog, so that a position or state change cannot
        // reach it while it closes.
        if (playback_) playback_->disconnect(this);
    }
    QDialog::done(result);
}

// Shifts only the cues of one drift segment, after asking. The write is done by the setup's
// applySegment; the controller is merely told of it afterwards.
void SubtitleManualAlignDialog::correctSegment(const DriftSegment& segment) {
    if (busy_ || closed_ || !setup_.applySegment) return;
    // Copied before the question is asked. The reference need not outlive the question's event
    // loop or the write, so everything later uses these values.
    const double from = segment.startSec;
    const double to = segment.endSec;
    const double offset = segment.localOffsetSec;
    QPointer<SubtitleManualAlignDialog> self(this);
    const bool yes = askSyncConfirmation(this, u"Correct this segment?"_s, segmentCorrectionQuestion(from, to, offset),
                                         u"Shift segment"_s, u"Cancel"_s, SyncDialogSize::small);
    if (!yes || !self || closed_) return;
    setBusy(true);
    continueOnThreadOf(this, setup_.applySegment(offset, from, to),
                       [this, from, to](const Result<SubtitleManualAlignApplyOutcome>& answer) {
                           if (closed_) return;
                           busy_ = false;
                           // An error from the write becomes the outcome `failed`, so one notice
                           // covers all endings. The error text itself goes only to the log.
                           const SubtitleManualAlignApplyOutcome outcome =
                               answer ? *answer : SubtitleManualAlignApplyOutcome::failed;
                           if (!answer) qWarning().noquote() << u"segment-align: apply failed: "_s + answer.error();
                           if (outcome == SubtitleManualAlignApplyOutcome::applied) {
                               // Tells the controller about a write it did not make itself; a
                               // segment that was not applied must not be recorded.
                               controller_->recordSegmentCorrection();
                               reloadPlayerSubtitle("segment-align: player subtitle reload failed: ");
                           }
                           showAlignNotice(segmentCorrectionNotice(outcome, from, to));
                           rebuild();
                           // The shown analysis describes the file as it was before the shift, so
                           // it is run again. This comes last because runAnalysis changes the
                           // state and rebuilds by itself.
                           if (outcome == SubtitleManualAlignApplyOutcome::applied) runAnalysis();
                       });
}

// Starts one audio analysis; a call during a running one is ignored. Progress and error are
// cleared but the previous result is kept, so it stays available during the run, and also next to
// the error if the run fails.
void SubtitleManualAlignDialog::runAnalysis() {
    if (analysis_.analyzing || closed_ || !setup_.analyse) return;
    analysis_.analyzing = true;
    analysis_.progress.reset();
    analysis_.error.reset();
    rebuild();
    using Analysed = Result<AudioSyncResult>;
    // Taken here, before the work starts, so that the work can hand its progress back without
    // calling into the dialog directly.
    const GuardedPost post = calls_.poster();
    // The work gets its own copies of the function and both paths, and so reads nothing from the
    // dialog while it runs.
    calls_.run<Analysed>(
        [analyse = setup_.analyse, subtitle = setup_.subtitlePath, video = setup_.videoPath, post,
         self = QPointer<SubtitleManualAlignDialog>(this)](std::stop_token) {
            return analyse(subtitle, video, [post, self](double fraction) {
                post([self, fraction] {
                    // A posted step can be delivered after the dialog is gone or closed, hence
                    // both tests, with the pointer first.
                    if (!self || self->closed_) return;
                    self->analysis_.progress = fraction;
                    self->rebuild();
                });
            });
        },
        [this](const Analysed& analysed) {
            if (closed_) return;
            if (analysed) {
                // Kept as a shared, constant object: whoever holds it keeps a whole result even
                // when a later run puts a new one in its place.
                analysis_.result = std::make_shared<const AudioSyncResult>(*analysed);
            } else {
                analysis_.error = analysed.error();
            }
            analysis_.analyzing = false;
            analysis_.progress.reset();
            rebuild();
        });
}

void SubtitleManualAlignDialog::saveReport() {
    if (!analysis_.result || !setup_.saveDebugReport) return;
    // The answer is the path of the saved file, or nothing if the file could not be saved.
    // showReportSaved words its notice by that.
    continueOnThreadOf(this, setup_.saveDebugReport(*analysis_.result),
                       [this](const std::optional<QString>& saved) { showReportSaved(saved); });
}

void SubtitleManualAlignDialog::showReportSaved(const std::optional<QString>& saved) {
    if (closed_) return;
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel* text = plainLabel(saved ? u"Onsets, cues, votes and thresholds — paste it into the chat, or send the "
                                      "file:\n"_s + *saved
                                    : u"The report is on your clipboard; saving the file failed."_s);
    text->setWordWrap(true);
    line->addWidget(text, 1);
    if (saved) {
        QPushButton* reveal = secondaryButton(u"Open folder"_s, content);
        // The folder is worked out now and stored in the handler: a report at /home/u/r.txt gives
        // /home/u. With `content` as the context, the connection ends together with the notice's
        // widget.
        connect(reveal, &QPushButton::clicked, content,
                [this, folder = QFileInfo(*saved).absolutePath()] { openReportFolder(folder); });
        line->addWidget(reveal);
    }
    NoticeHost::of(this)->show(NoticeSpec{u"Debug report saved and copied"_s, content, NoticeSeverity::Success, true,
                                          true});
}

// Opens the folder through the setup's file manager, or the desktop's if none was given. The job
// shares ownership of that object and does not capture the dialog, so it can finish after the
// dialog has closed.
void SubtitleManualAlignDialog::openReportFolder(const QString& folder) {
    std::shared_ptr<platform::FileManagerBackend> files = setup_.fileManager;
    if (!files) files = std::make_shared<platform::DesktopFileManager>();
    // Asking the file manager may wait on the session bus or a child.
    setup_.runner([files, folder](std::stop_token) {
        if (!files->openFolder(folder)) {
            qWarning().noquote() << u"SubtitleSyncDebugReport: reveal: the folder could not be opened"_s;
        }
    });
}

void SubtitleManualAlignDialog::copyLog() {
    QApplication::clipboard()->setText(analysis_.result ? analysis_.result->debugLog : QString());
    // The clipboard needs no open dialog, but the notice does, so the test stands between the two.
    if (closed_) return;
    NoticeHost::of(this)->show(NoticeSpec{u"Copied debug log"_s, nullptr, NoticeSeverity::Success, false, true},
                               std::chrono::milliseconds(3500));
}

// Blocks until the help is closed; offerFirstOpenHelp depends on this to store its flag
// afterwards.
void SubtitleManualAlignDialog::showHelp() {
    QDialog help(this);
    help.setWindowTitle(u"How manual alignment works"_s);
    help.setMaximumWidth(560);
    auto* column = new QVBoxLayout(&help);
    column->addWidget(toneLabel(u"How manual alignment works"_s, 15, TextTone::Primary, 600, &help));
    auto* scroll = new QScrollArea(&help);
    scroll->setWidgetResizable(true);
    auto* body = new QLabel(helpText(), scroll);
    // helpText returns markup, so the format is stated outright instead of being left to Qt's
    // detection.
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    auto* gotIt = new PrimaryButton(u"Got it"_s, &help);
    gotIt->setDefault(true);
    connect(gotIt, &QPushButton::clicked, &help, &QDialog::accept);
    column->addWidget(gotIt, 0, Qt::AlignRight);
    help.resize(540, 420);
    help.exec();
}

void SubtitleManualAlignDialog::offerFirstOpenHelp() {
    if (!setup_.settings || closed_) return;
    // A setting that has no value counts as not seen, so the help is shown.
    if (setup_.settings->getBool(QString::fromLatin1(kHelpSeenKey)).value_or(false)) return;
    QPointer<SubtitleManualAlignDialog> self(this);
    showHelp();
    // The help ran its own event loop, and setup_ belongs to the dialog, so the dialog must still
    // exist before the flag is stored.
    if (!self) return;
    if (!setup_.settings->setBool(QString::fromLatin1(kHelpSeenKey), true)) {
        qWarning().noquote() << u"manual-align: first-open help check failed: the setting could not be stored"_s;
    }
}

void SubtitleManualAlignDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again; focus and help are meant for the
    // first one only.
    if (helpOffered_) return;
    helpOffered_ = true;
    // The keyboard starts on the offset, not on whatever the player made.
    slider_->setFocus(Qt::OtherFocusReason);
    // After the first frame, so the help sits over the dialog.
    QTimer::singleShot(0, this, &SubtitleManualAlignDialog::offerFirstOpenHelp);
}

// The lambda captures the setup by reference and moves it into the dialog, so it has to run before
// this function returns, and at most once. The count is read after exec() ends, while the dialog
// on the stack still exists.
std::optional<int> showManualAlignDialog(QWidget* parent, ManualAlignDialogSetup setup) {
    return openManualAlignment(parent, setup.subtitlePath, setup.videoPath, [&]() -> std::optional<int> {
        SubtitleManualAlignDialog dialog(std::move(setup), parent);
        dialog.exec();
        return dialog.alignResult();
    });
}

}  // namespace vlx
