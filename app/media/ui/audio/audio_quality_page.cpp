/*
 * Shows the audio problems found by the scan and lets the user ignore, tune or fix the files. The
 * grade, filter, sort order, selection and busy marks are plain members; whatever changes one of
 * them calls rebuild(), which throws the list area away and draws it again from the report lists.
 * Slow work runs off the page's thread: the paths are marked busy first, and the continuation
 * clears the marks and shows a notice. Scan progress comes from the batch controller and updates
 * its own row of widgets without a redraw of the list.
 */
#include "app/media/ui/audio/audio_quality_page.h"
#include "app/catalog/roots/library_display_helpers.h"

#include "app/media/audio/audio_balance_batch.h"
#include "app/media/audio/audio_balance_lists.h"
#include "app/media/audio/speech_boost_fixes.h"
#include "app/media/ui/audio/tune_audio_dialog.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Handed to the notice host with the notice that may carry the Undo button.
constexpr std::chrono::milliseconds kIgnoreNoticeTime{12000};

QPushButton* textButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Ranks of 3 and above share the error colour, and everything below 2 falls to the quiet text
// colour.
QColor severityDotColour(const AppPalette& palette, int rank) {
    if (rank >= 3) return palette.errorTextColor();
    if (rank == 2) return palette.warningBackgroundColor();
    return palette.textSecondaryColor();
}

}  // namespace

// The database in the services has to be set, since the ignore and fix actions dereference it. The
// batch controller and the take-up callback may be empty, and the code tests for that. The report
// lists are children of the page and go with it.
AudioQualityPage::AudioQualityPage(AudioQualityPageServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      flagged_(new AudioBalanceReportList(services_.database, AudioBalanceReportList::Kind::flagged, this)),
      ignored_(new AudioBalanceReportList(services_.database, AudioBalanceReportList::Kind::ignored, this)),
      calls_(this, services_.runInBackground),
      filterField_(new QLineEdit(this)),
      sortBox_(new QComboBox(this)),
      scan_(textButton(QStringLiteral("Scan now"), QStringLiteral("audioScanNow"), this)),
      stop_(textButton(QStringLiteral("Stop"), QStringLiteral("audioScanStop"), this)),
      progress_(toneLabel(QString(), 12, TextTone::Secondary, 400, this)),
      progressBar_(new QProgressBar(this)),
      current_(toneLabel(QString(), 11, TextTone::Muted, 400, this, false)),
      body_(nullptr) {
    setObjectName(QStringLiteral("audioQualityPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->addWidget(toneLabel(QStringLiteral("Files whose dialogue sits far below the rest of the mix, or whose "
                                               "loudness swings enough to have you reaching for the volume. Measured "
                                               "on this computer; nothing is uploaded."),
                                13, TextTone::Secondary, 400, this));
    auto* controls = new QHBoxLayout;
    for (const IssueGrade grade : {IssueGrade::strong, IssueGrade::mild, IssueGrade::all, IssueGrade::ignored}) {
        auto* chip = textButton(issueGradeLabel(grade), QStringLiteral("audioGradeChip"), this);
        chip->setCheckable(true);
        // rebuild() reads this property back to learn which grade a chip stands for, so the chips
        // need no parallel list of grades.
        chip->setProperty("grade", static_cast<int>(grade));
        connect(chip, &QPushButton::clicked, this, [this, grade] { setGrade(grade); });
        chips_.push_back(chip);
        controls->addWidget(chip);
    }
    filterField_->setObjectName(QStringLiteral("audioFilter"));
    filterField_->setPlaceholderText(QStringLiteral("Filter by name or folder"));
    filterField_->setClearButtonEnabled(true);
    // QLineEdit offers no accessor for its clear button's action. The action exists only once the
    // button has been enabled, so this lookup has to come after that call.
    if (auto* clear = filterField_->findChild<QAction*>()) clear->setToolTip(QStringLiteral("Clear search"));
    connect(filterField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_ = text;
        rebuild();
    });
    controls->addWidget(filterField_, 1);
    sortBox_->setObjectName(QStringLiteral("audioSort"));
    for (const IssueSort sort : {IssueSort::worst, IssueSort::name, IssueSort::folder, IssueSort::newest}) {
        sortBox_->addItem(issueSortLabel(sort), static_cast<int>(sort));
    }
    // Unlike currentIndexChanged, activated is sent only when the user picks an entry. The sort
    // value comes from the item's data, so the order of the entries can change freely.
    connect(sortBox_, &QComboBox::activated, this, [this](int index) {
        sort_ = static_cast<IssueSort>(sortBox_->itemData(index).toInt());
        rebuild();
    });
    controls->addWidget(sortBox_);
    column->addLayout(controls);

    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(scan_);
    scanRow->addWidget(stop_);
    auto* progressColumn = new QVBoxLayout;
    progress_->setObjectName(QStringLiteral("audioScanProgress"));
    progressBar_->setTextVisible(false);
    progressBar_->setMaximumHeight(4);
    current_->setObjectName(QStringLiteral("audioScanCurrent"));
    progressColumn->addWidget(progress_);
    progressColumn->addWidget(progressBar_);
    progressColumn->addWidget(current_);
    scanRow->addLayout(progressColumn, 1);
    column->addLayout(scanRow);
    connect(scan_, &QPushButton::clicked, this, [this] {
        if (services_.batch) services_.batch->start();
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (services_.batch) services_.batch->cancel();
    });
    // Only the progress row follows the batch. The rows themselves are redrawn when a report list
    // says that it changed.
    if (services_.batch) {
        connect(services_.batch, &AudioBalanceBatchController::stateChanged, this, &AudioQualityPage::refreshProgress);
    }

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    // This layout lives as long as the page, and rebuild() swaps a single content widget inside
    // it. The top alignment keeps a short list from being spread over the whole height.
    body_ = new QVBoxLayout(holder);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setAlignment(Qt::AlignTop);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    // Connected after body_ has been created, because rebuild() puts its content there. Both lists
    // trigger a redraw, whichever of them is on show.
    connect(flagged_, &AudioBalanceReportList::changed, this, &AudioQualityPage::rebuild);
    connect(ignored_, &AudioBalanceReportList::changed, this, &AudioQualityPage::rebuild);
    refreshProgress();
    rebuild();
}

AudioBalanceReportList& AudioQualityPage::currentList() const {
    // Ignored files have a list of their own; the other three grades are filters over the flagged
    // one.
    return grade_ == IssueGrade::ignored ? *ignored_ : *flagged_;
}

void AudioQualityPage::setGrade(IssueGrade grade) {
    grade_ = grade;
    // The selection bar acts on every selected path, shown or not. Kept over a change of grade,
    // the selection would let its buttons work on files from the other list.
    selected_.clear();
    rebuild();
}

void AudioQualityPage::refreshProgress() {
    // Without a batch controller a default state stands in, so the rest of the method needs no
    // null checks.
    const AudioBalanceBatchState state = services_.batch ? services_.batch->state() : AudioBalanceBatchState{};
    const bool scanning = state.status == AudioBalanceBatchStatus::running;
    scan_->setText(scanning ? QStringLiteral("Scanning…") : QStringLiteral("Scan now"));
    OfferedAction::backedBy(services_.batch).applyTo(*scan_, QString(), !scanning);
    stop_->setVisible(scanning);
    progress_->setText(issueProgressText(state));
    progressBar_->setVisible(scanning);
    // A range of 0 to 0 makes QProgressBar show a moving busy bar, which suits a scan whose total
    // is not known yet. With a total of 40 the range is 0 to 40.
    progressBar_->setRange(0, state.total < 1 ? 0 : state.total);
    progressBar_->setValue(state.done);
    current_->setVisible(scanning && state.currentPath);
    // Keeps what follows the last slash: "D:/Films/Clip.mkv" becomes "Clip.mkv", and a path
    // without a slash is shown whole. With no current path the old text stays, but the label is
    // hidden.
    if (state.currentPath) current_->setText(state.currentPath->section(u'/', -1));
}

// Redraws from the members alone, so callers must update their state first. It also runs inside
// signal handlers of widgets that it replaces, which is why the old content is not deleted on the
// spot.
void AudioQualityPage::rebuild() {
    for (QPushButton* chip : chips_) {
        const auto grade = static_cast<IssueGrade>(chip->property("grade").toInt());
        // Clicking a checkable button toggles it, so a click on the chip already in use would
        // uncheck it. Setting each chip from grade_ restores the mark and keeps exactly one
        // checked.
        chip->setChecked(grade == grade_);
    }
    AudioBalanceReportList& list = currentList();
    const std::vector<AudioIssueRow> rows = audioIssueRows(list.rows(), onDiskFolders_);
    const IssueCounts counts = issueCounts(rows);
    // Indexed by the numeric value of the grade, so strong, mild and all must stay 0, 1 and 2 in
    // the enum. The ignored grade has no entry here and must not be used as an index; its chip
    // shows no number.
    const int countOf[] = {counts.strong, counts.mild, counts.all};
    for (QPushButton* chip : chips_) {
        const auto grade = static_cast<IssueGrade>(chip->property("grade").toInt());
        chip->setText(filterChipLabel(issueGradeLabel(grade), grade == IssueGrade::ignored
                                                                  ? std::nullopt
                                                                  : std::optional(countOf[static_cast<int>(grade)])));
    }
    refreshProgress();
    // A row's own button or check box may have asked for this redraw.
    if (content_) {
        // deleteLater waits for the event loop, so the button whose click led here outlives its
        // own signal. Taking the old content off its parent also removes it from the layout at
        // once, so old and new rows are not on show together.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    // selectionBar() and rowWidget() parent their widgets to content_, so the new one must be in
    // place before they are called. It has no parent itself until it joins the layout at the end.
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 8, 0, 8);
    if (!list.loaded()) {
        auto* loading = new ProgressRing(24, 3, content_);
        loading->setObjectName(QStringLiteral("audioLoading"));
        column->addWidget(loading, 0, Qt::AlignHCenter);
    } else if (list.error()) {
        column->addWidget(toneLabel(QStringLiteral("Could not read the results: ") + *list.error(), 12,
                                    TextTone::Primary, 400, content_));
    } else {
        // `rows` holds the whole list and `shown` what grade and filter leave of it. The empty
        // text needs both, to tell a list with nothing in it from one whose rows are all filtered
        // out.
        const std::vector<AudioIssueRow> shown = shownIssueRows(rows, grade_, filter_, sort_);
        // Drawn even when no row is shown, so a selection hidden by the filter can still be seen
        // and cleared.
        if (!selected_.isEmpty()) column->addWidget(selectionBar(shown));
        if (shown.empty()) {
            const bool scanning =
                services_.batch && services_.batch->state().status == AudioBalanceBatchStatus::running;
            QLabel* empty = toneLabel(issueEmptyText(filter_, grade_, !rows.empty(), scanning), 13, TextTone::Secondary,
                                      400, content_);
            empty->setObjectName(QStringLiteral("audioEmptyText"));
            column->addWidget(empty);
        }
        for (const AudioIssueRow& row : shown) column->addWidget(rowWidget(row));
        learnOnDiskFolders(shown);
        QStringList said;
        for (const AudioIssueRow& row : shown) said << row.displayName() + QStringLiteral(": ") + row.finding();
        // Gives, for example, "2 of 7 files shown" followed by each name and finding. The file
        // names go in with the last arg() call, so a "%1" within a name is not taken for a
        // placeholder.
        const QString line =
            QStringLiteral("AudioQualityPage: %1 of %2 files shown%3")
                .arg(shown.size())
                .arg(rows.size())
                .arg(said.isEmpty() ? QString() : QStringLiteral(" — ") + said.join(QStringLiteral(" | ")));
        // A redraw follows every keystroke and check mark, so a line equal to the last one is not
        // logged again.
        if (line != lastLogged_) {
            lastLogged_ = line;
            qInfo().noquote() << line;
        }
    }
    body_->addWidget(content_);
}

// Looks up how the shown folders are spelled on disk and redraws once the names arrive. That
// redraw comes back here, but folders already asked about are skipped, so the cycle ends.
void AudioQualityPage::learnOnDiskFolders(const std::vector<AudioIssueRow>& shown) {
    QStringList folders;
    for (const AudioIssueRow& row : shown) {
        const QString folder = row.folderPath();
        if (folder.isEmpty() || foldersAsked_.contains(folder.toLower())) continue;
        // Marked before the lookup starts, so redraws during it do not ask again. A folder whose
        // lookup finds nothing is not retried by this page either. The lower-case key makes
        // "D:/Films" and "d:/films" one question.
        foldersAsked_.insert(folder.toLower());
        folders << folder;
    }
    if (folders.isEmpty()) return;
    calls_.run<OnDiskFolderNames>(
        [folders](std::stop_token stop) { return readOnDiskFolderNames(folders, stop); },
        [this](const OnDiskFolderNames& names) {
            // With nothing learned the rows would look the same, so the redraw is skipped.
            if (names.isEmpty()) return;
            onDiskFolders_.insert(names);
            rebuild();
        });
}

QWidget* AudioQualityPage::selectionBar(const std::vector<AudioIssueRow>& shown) {
    auto* bar = new QWidget(content_);
    bar->setObjectName(QStringLiteral("audioSelectionBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(
        toneLabel(QStringLiteral("%1 selected").arg(selected_.size()), 12, TextTone::Primary, 600, bar, false));
    auto* all =
        textButton(QStringLiteral("Select all %1 shown").arg(shown.size()), QStringLiteral("audioSelectShown"), bar);
    // The click comes long after rebuild() has returned and its `shown` has gone, so the handler
    // needs a copy of the paths.
    QStringList shownPaths;
    for (const AudioIssueRow& issue : shown) shownPaths << issue.report.audioPath;
    connect(all, &QPushButton::clicked, this, [this, shownPaths] {
        // Replaces the selection instead of adding to it: with five files selected and two others
        // shown, the result is those two.
        selected_ = QSet<QString>(shownPaths.begin(), shownPaths.end());
        rebuild();
    });
    auto* clear = textButton(QStringLiteral("Clear"), QStringLiteral("audioClearSelection"), bar);
    connect(clear, &QPushButton::clicked, this, [this] {
        selected_.clear();
        rebuild();
    });
    row->addWidget(all);
    row->addWidget(clear);
    row->addStretch(1);
    // A snapshot for the button handlers. It stays true because each change of the selection is
    // followed by a rebuild, which makes a new bar. It includes selected files that the filter
    // hides.
    const QStringList paths(selected_.begin(), selected_.end());
    if (grade_ == IssueGrade::ignored) {
        auto* back = textButton(QStringLiteral("Show these again"), QStringLiteral("audioShowSelectedAgain"), bar);
        connect(back, &QPushButton::clicked, this, [this, paths] { setIgnored(paths, false); });
        row->addWidget(back);
    } else {
        auto* ignore = textButton(QStringLiteral("Ignore"), QStringLiteral("audioIgnoreSelected"), bar);
        connect(ignore, &QPushButton::clicked, this, [this, paths] { setIgnored(paths, true); });
        auto* fix = textButton(QStringLiteral("Fix %1").arg(paths.size()), QStringLiteral("audioFixSelected"), bar);
        connect(fix, &QPushButton::clicked, this, [this, paths] { queueFixes(paths); });
        row->addWidget(ignore);
        row->addWidget(fix);
    }
    return bar;
}

// Draws one file's row for the current grade. The handlers capture the path, or the whole row, by
// value, because the rows belong to the rebuild() call that is running and are gone when a button
// is pressed.
QWidget* AudioQualityPage::rowWidget(const AudioIssueRow& issue) {
    const QString path = issue.report.audioPath;
    const bool busy = busy_.contains(path);
    auto* rowWidget = new QWidget(content_);
    rowWidget->setObjectName(QStringLiteral("audioIssueRow"));
    rowWidget->setProperty("audioPath", path);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 6, 0, 6);
    auto* check = new QCheckBox(rowWidget);
    check->setObjectName(QStringLiteral("audioRowCheck"));
    // Set before toggled is connected. The other way round, restoring a check mark would call
    // rebuild(), which would create this row again and recurse without end.
    check->setChecked(selected_.contains(path));
    connect(check, &QCheckBox::toggled, this, [this, path](bool on) {
        if (on) {
            selected_.insert(path);
        } else {
            selected_.remove(path);
        }
        // Needed for the selection bar, whose count, buttons and very presence depend on the
        // selection. It replaces this check box while its signal is still being handled.
        rebuild();
    });
    row->addWidget(check, 0, Qt::AlignTop);
    auto* dot = new QLabel(QStringLiteral("●"), rowWidget);
    dot->setStyleSheet(
        QStringLiteral("color: %1;").arg(severityDotColour(paletteOf(this), issue.severityRank()).name()));
    row->addWidget(dot, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    QLabel* name = toneLabel(issue.displayName(), 13, TextTone::Primary, 600, rowWidget, false);
    name->setObjectName(QStringLiteral("audioRowName"));
    texts->addWidget(name);
    QLabel* finding = toneLabel(issue.finding(), 12, TextTone::Secondary, 400, rowWidget);
    finding->setObjectName(QStringLiteral("audioRowFinding"));
    texts->addWidget(finding);
    if (!issue.folderLabel().isEmpty()) {
        texts->addWidget(
            toneLabel(QStringLiteral("in ") + issue.folderLabel(), 11, TextTone::Muted, 400, rowWidget, false));
    }
    row->addLayout(texts, 1);
    if (grade_ == IssueGrade::ignored) {
        auto* back = textButton(QStringLiteral("Show again"), QStringLiteral("audioRowShowAgain"), rowWidget);
        // A busy path has a write under way, so its row's buttons stay off until the continuation
        // calls setBusy with false.
        back->setEnabled(!busy);
        connect(back, &QPushButton::clicked, this, [this, path] { setIgnored({path}, false); });
        row->addWidget(back);
    } else {
        auto* ignore = textButton(QStringLiteral("Ignore"), QStringLiteral("audioRowIgnore"), rowWidget);
        ignore->setToolTip(QStringLiteral("Stop reporting this file"));
        ignore->setEnabled(!busy);
        connect(ignore, &QPushButton::clicked, this, [this, path] { setIgnored({path}, true); });
        auto* fix = textButton(busy ? QStringLiteral("Queuing…") : QStringLiteral("Fix"), QStringLiteral("audioRowFix"),
                               rowWidget);
        fix->setToolTip(
            QStringLiteral("Queue a copy with dialogue lifted and the loudness evened out. The original is kept."));
        fix->setEnabled(!busy);
        connect(fix, &QPushButton::clicked, this, [this, path] { queueFixes({path}); });
        auto* tune = textButton(QStringLiteral("Tune audio…"), QStringLiteral("audioRowTune"), rowWidget);
        tune->setToolTip(
            QStringLiteral("Hear this file, set how far dialogue comes up and how far the rest goes down, "
                           "then queue that."));
        tune->setEnabled(!busy);
        // Takes the whole row, as the dialog needs its stored document as well as the path.
        connect(tune, &QPushButton::clicked, this, [this, issue] { tuneAndQueueFix(issue); });
        row->addWidget(ignore);
        row->addWidget(tune);
        row->addWidget(fix);
    }
    return rowWidget;
}

// Redraws once after all paths are marked. Callers that also change the selection should do so
// first, or they need a redraw of their own.
void AudioQualityPage::setBusy(const QStringList& paths, bool busy) {
    for (const QString& path : paths) {
        if (busy) {
            busy_.insert(path);
        } else {
            busy_.remove(path);
        }
    }
    rebuild();
}

void AudioQualityPage::tuneAndQueueFix(const AudioIssueRow& row) {
    auto* dialog = new TuneAudioDialog(row.report.audioPath, row.document, services_.runInBackground, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the result arrives through this signal. The dialog deletes itself
    // on closing, but that deletion is deferred, so its recipe can still be read here.
    connect(dialog, &QDialog::accepted, this, [this, dialog, path = row.report.audioPath] {
        // Nothing is queued when the page is no longer visible by the time the dialog is accepted.
        if (isVisible()) queueFixes({path}, dialog->recipe());
    });
    dialog->open();
}

// Queues a fix for each path, with the given recipe applied to all of them. A single file goes
// straight in, while two or more are confirmed first.
void AudioQualityPage::queueFixes(const QStringList& paths, const std::optional<SpeechBoostSettings>& recipe) {
    if (paths.isEmpty()) return;
    if (paths.size() >= 2) {
        // The page may be hidden or destroyed while the question is open. The guarded pointer
        // turns null in the second case, so it is tested before any member is touched again.
        const QPointer<QWidget> page(this);
        if (!askToConfirm(this, speechBoostConfirmTitle(static_cast<int>(paths.size())), speechBoostConfirmText(),
                          QStringLiteral("Cancel"), QStringLiteral("Queue them")) ||
            !pageStillShown(page)) {
            return;
        }
    }
    setBusy(paths, true);
    calls_.run<SpeechBoostQueueOutcome>(
        [database = services_.database, takeUp = services_.takeUpQueuedFixes, paths, recipe](std::stop_token) {
            SpeechBoostQueueOutcome outcome = queueSpeechBoostFixes(*database, paths, recipe);
            // The queue takes up what was written even when the page has
            // gone meanwhile; only the page's own marks and notice need it.
            if (outcome.queued > 0 && takeUp)
                QMetaObject::invokeMethod(QCoreApplication::instance(), takeUp, Qt::QueuedConnection);
            return outcome;
        },
        [this, paths](const SpeechBoostQueueOutcome& outcome) {
            // Taken out of the selection before setBusy, whose redraw then shows both changes at
            // once. This happens whatever the outcome was, so files that could not be queued lose
            // their check mark too.
            for (const QString& path : paths) selected_.remove(path);
            setBusy(paths, false);
            const SpeechBoostQueueNotice notice = speechBoostQueueNotice(outcome);
            NoticeHost::of(this)->show(NoticeSpec{notice.title, toneLabel(notice.text, 12, TextTone::Secondary, 400),
                                                  notice.success ? NoticeSeverity::Success : NoticeSeverity::Error,
                                                  true, true});
        });
}

// Serves both directions, ignoring files and showing them again. The continuation is tied to the
// page and its thread, so it may touch widgets.
void AudioQualityPage::setIgnored(const QStringList& paths, bool ignored) {
    if (paths.isEmpty()) return;
    setBusy(paths, true);
    continueOnThreadOf(
        this, setAudioBalanceIgnored(*services_.database, paths, ignored),
        [this, paths, ignored](const std::optional<QString>& error) {
            setBusy(paths, false);
            if (!error) {
                // After an error the files stay selected, so the user can try again without
                // picking them anew. The extra redraw is needed because setBusy has already drawn
                // the bar with the old selection.
                for (const QString& path : paths) selected_.remove(path);
                rebuild();
            }
            const AudioBalanceIgnoreNotice words =
                audioBalanceIgnoreNotice(ignored, static_cast<int>(paths.size()), error);
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(toneLabel(words.text, 12, TextTone::Secondary, 400, content), 1);
            NoticeBar* bar = NoticeHost::of(this)->show(
                NoticeSpec{words.title, content, words.success ? NoticeSeverity::Success : NoticeSeverity::Error, true,
                           true},
                kIgnoreNoticeTime);
            // Added once the bar exists, because the handler has to close it. Undo sends the same
            // paths back through setIgnored with false.
            if (words.offersUndo) {
                auto* undo = textButton(QStringLiteral("Undo"), QStringLiteral("audioIgnoreUndo"), content);
                row->addWidget(undo);
                // The bar can disappear before or during the click, by its time limit or by being
                // closed, so the handler holds it through a QPointer.
                connect(undo, &QPushButton::clicked, this, [this, paths, bar = QPointer<NoticeBar>(bar)] {
                    closeNoticeBar(bar);
                    setIgnored(paths, false);
                });
            }
        });
}

}  // namespace vlx
