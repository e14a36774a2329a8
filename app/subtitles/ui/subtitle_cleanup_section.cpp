/*
 * Lets the user edit the subtitle clean-up settings and start three clean-ups by hand. The
 * constructor builds the widgets and showSettings fills them; an edit goes through change, which
 * saves a complete settings value, keeps it in shown_ and fills the widgets again. A manual run
 * hands its callbacks to runManualCleanup, which scans in the background, narrows the findings,
 * asks, removes in a second background call and reports. The flag busy_ admits one run at a time,
 * so each way out of a run has to clear it.
 */
#include "app/subtitles/ui/subtitle_cleanup_section.h"

#include "app/core/settings_store.h"
#include "app/subtitles/files/retained_language_chips.h"
#include "app/subtitles/files/subtitle_cleanup.h"
#include "app/trash/trash_settings.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <variant>

namespace vlx {
namespace {

// Joins up to three blocks with a blank line between them. With a text, two file lines and no
// footer the result is the text, a blank line and the two lines; an empty block adds no gap.
QString confirmationText(const SubtitleCleanupConfirmation& question) {
    QString text = question.text;
    if (!question.fileLines.isEmpty()) text += QStringLiteral("\n\n") + question.fileLines.join(u'\n');
    if (!question.footer.isEmpty()) text += QStringLiteral("\n\n") + question.footer;
    return text;
}

}  // namespace

SubtitleCleanupDialogs standardSubtitleCleanupDialogs() {
    SubtitleCleanupDialogs dialogs;
    dialogs.confirm = [](QWidget* context, const SubtitleCleanupConfirmation& question) {
        return askToConfirm(context, question.title, confirmationText(question), QStringLiteral("Cancel"),
                            question.confirmLabel);
    };
    dialogs.message = [](QWidget* context, const SubtitleCleanupMessage& message) {
        MessageToRead shown;
        shown.title = message.title;
        shown.text = message.text;
        showMessage(context, shown);
    };
    return dialogs;
}

// The parameter is moved into services_ first, and calls_ and shown_ then read the member, so the
// members must stay declared in this order. Signals are connected while the widgets are still
// being made; nothing may fire them before all the pointers used by showSettings are set.
SubtitleCleanupSection::SubtitleCleanupSection(SubtitleCleanupSectionServices services, SubtitleCleanupDialogs dialogs,
                                               QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      dialogs_(std::move(dialogs)),
      calls_(std::make_unique<BackgroundCalls>(this, services_.runInBackground)),
      shown_(readSubtitleCleanupSettings(services_.settings)) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);

    const auto note = [column](const QString& text) {
        QLabel* label = toneLabel(text, 12, TextTone::Secondary);
        label->setWordWrap(true);
        column->addWidget(label);
    };
    note(
        QStringLiteral("When you Apply an audio-sync offset to a subtitle file, the original is kept beside it as a "
                       ".bak file so the change is reversible. These accumulate over time. Enable auto-cleanup to "
                       "delete backups older than the retention window. The live subtitle file is never touched."));
    cleanBak_ = new QCheckBox(QStringLiteral("Auto-delete subtitle .bak files past retention"));
    // Each switch's handler derives a changed value from shown_ and leaves saving and redrawing to
    // change.
    connect(cleanBak_, &QCheckBox::toggled, this, [this](bool on) { change(shown_.withCleanBakFiles(on)); });
    column->addWidget(cleanBak_);
    retentionRow_ = new QWidget;
    retentionRow_->setObjectName(QStringLiteral("subtitle-cleanup-retention-row"));
    auto* retentionRow = new QHBoxLayout(retentionRow_);
    retentionRow->setContentsMargins(0, 0, 0, 0);
    retentionRow->addWidget(toneLabel(QStringLiteral("Retention window:"), 13, TextTone::Primary));
    retention_ = new QSlider(Qt::Horizontal);
    // Set before valueChanged is connected: a new slider stands at 0, so this range moves it to 1
    // and emits the signal. Connected earlier, that would run change with a retention of 1 day
    // while later widgets are still null.
    retention_->setRange(1, 365);
    retention_->setSingleStep(1);
    retention_->setPageStep(1);
    retentionLabel_ = toneLabel(QString(), 13, TextTone::Secondary);
    // A slider tracks by default, so dragging it saves the settings at each new value and not just
    // on release.
    connect(retention_, &QSlider::valueChanged, this,
            [this](int days) { change(shown_.withBakRetentionDays(std::clamp(days, 1, 365))); });
    retentionRow->addWidget(retention_, 1);
    retentionRow->addWidget(retentionLabel_);
    // One effect stays on the row for good; showSettings only changes its opacity.
    retentionFade_ = new QGraphicsOpacityEffect(retentionRow_);
    retentionRow_->setGraphicsEffect(retentionFade_);
    column->addWidget(retentionRow_);

    cleanOrphans_ = new QCheckBox(QStringLiteral("Move orphan subtitles (no video left) to the trash automatically"));
    connect(cleanOrphans_, &QCheckBox::toggled, this, [this](bool on) { change(shown_.withCleanOrphans(on)); });
    column->addWidget(cleanOrphans_);
    note(
        QStringLiteral("A subtitle is an orphan when no video it belongs to is left: its name is not a video's name "
                       "(or a video's name followed by a dot, like episode.en.srt for episode.mkv), and it is not "
                       "in a Subs folder beside a video. Orphans go to the VLX trash, and Undo in Track Record puts "
                       "each one back."));
    // Qt reads a single ampersand in a button's text as the mark of a shortcut key, so the text
    // goes through literalAmpersands to show it.
    backupRun_ = secondaryButton(literalAmpersands(QStringLiteral("Scan & purge backups now")));
    backupRun_->setObjectName(QStringLiteral("subtitle-cleanup-backups"));
    backupRun_->setIcon(appIcon(QStringLiteral("trash")));
    // A child of the button, as tall as its icon, so placeBackupRing can move it in the button's
    // own coordinates.
    backupRing_ = new ProgressRing(backupRun_->iconSize().height(), 2, backupRun_);
    backupRing_->setObjectName(QStringLiteral("subtitle-cleanup-backups-ring"));
    backupRing_->hide();
    // Lets eventFilter see the button's resizes.
    backupRun_->installEventFilter(this);
    connect(backupRun_, &QPushButton::clicked, this, &SubtitleCleanupSection::runManualBackupCleanup);
    orphanRun_ = secondaryButton(QStringLiteral("Scan for orphan subtitles"));
    orphanRun_->setObjectName(QStringLiteral("subtitle-cleanup-orphans"));
    connect(orphanRun_, &QPushButton::clicked, this, &SubtitleCleanupSection::runManualOrphanCleanup);
    auto* scans = new QHBoxLayout;
    scans->addWidget(backupRun_);
    scans->addWidget(orphanRun_);
    scans->addStretch(1);
    column->addLayout(scans);

    column->addWidget(toneLabel(QStringLiteral("Retained subtitle languages:"), 13, TextTone::Primary, 600));
    languagesSummary_ = toneLabel(QString(), 12, TextTone::Secondary);
    languagesSummary_->setWordWrap(true);
    column->addWidget(languagesSummary_);
    chipsHost_ = new QWidget;
    chips_ = new QGridLayout(chipsHost_);
    chips_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chipsHost_);
    note(
        QStringLiteral("The language is read only from the end of a subtitle's name (episode.en.srt); a name that "
                       "does not say it clearly is left alone."));
    autoLanguages_ =
        new QCheckBox(QStringLiteral("Also remove subtitles in other languages automatically when Corvanta opens"));
    connect(autoLanguages_, &QCheckBox::toggled, this, [this](bool on) { change(shown_.withAutoLanguages(on)); });
    column->addWidget(autoLanguages_);
    languageRun_ = secondaryButton(QStringLiteral("Scan for language-mismatch subtitles"));
    languageRun_->setObjectName(QStringLiteral("subtitle-cleanup-languages"));
    connect(languageRun_, &QPushButton::clicked, this, &SubtitleCleanupSection::runManualLanguageCleanup);
    column->addWidget(languageRun_, 0, Qt::AlignLeft);
    note(
        QStringLiteral("The backup clean-up runs at most once a day. The orphan and language clean-ups, when switched "
                       "on, run each time Corvanta opens. Everything they remove goes to the VLX trash with a Track "
                       "Record row, so it can be put back, and is noted in the Audit log."));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Subtitle backup cleanup"), {body}));
    // Has to come last, since it writes to widgets made all through this constructor.
    showSettings();
}

// The single way by which an edit reaches the store. An equal value returns early, so nothing is
// saved and the chips are not rebuilt for an edit that changes nothing.
void SubtitleCleanupSection::change(const SubtitleCleanupSettings& changed) {
    if (changed == shown_) return;
    saveSubtitleCleanupSettings(services_.settings, changed);
    shown_ = changed;
    showSettings();
}

void SubtitleCleanupSection::showSettings() {
    // Filling the widgets would emit toggled and valueChanged and enter change from inside this
    // refill. The blockers keep a refill from counting as an edit, and they last until the method
    // returns.
    const QSignalBlocker bak(cleanBak_), days(retention_), orphans(cleanOrphans_), languages(autoLanguages_);
    cleanBak_->setChecked(shown_.cleanBakFiles);
    retention_->setValue(std::clamp(shown_.bakRetentionDays, 1, 365));
    // Read back from the slider, so the label matches the clamped value: a stored 400 shows as
    // 365d.
    retentionLabel_->setText(QString::number(retention_->value()) + u'd');
    // Without the clean-up the window is there to see, faded, and takes no input.
    retentionRow_->setEnabled(shown_.cleanBakFiles);
    retentionFade_->setOpacity(shown_.cleanBakFiles ? 1.0 : 0.5);
    cleanOrphans_->setChecked(shown_.cleanOrphans);
    autoLanguages_->setChecked(shown_.autoLanguages);
    languagesSummary_->setText(retainedLanguagesSummary(shown_.retainedLanguages));
    rebuildChips();
}

// Throws away all the chips and makes them anew from shown_, so no chip pointer may be kept across
// a call.
void SubtitleCleanupSection::rebuildChips() {
    while (QLayoutItem* item = chips_->takeAt(0)) {
        // A layout item does not own its widget; deleting the item alone would leave the old
        // button in chipsHost_.
        delete item->widget();
        delete item;
    }
    // A grid, so that all the languages stay in view at any width.
    constexpr int kColumns = 5;
    int index = 0;
    for (const RetainedLanguageChip& chip : retainedLanguageChips(shown_.retainedLanguages)) {
        auto* button = new QPushButton(chip.label);
        button->setObjectName(QStringLiteral("retained-language-") + chip.code);
        button->setCheckable(true);
        button->setChecked(chip.checked);
        // Uses clicked, which setChecked does not emit. The code is captured by value because the
        // chip is gone once the loop ends.
        connect(button, &QPushButton::clicked, this, [this, code = chip.code] {
            // Later: the chips are rebuilt under the click that asked for it.
            QMetaObject::invokeMethod(
                this,
                [this, code] {
                    // Reads shown_ when the queued call runs, so a second quick click builds on
                    // the result of the first. Called directly, change would delete the button
                    // that is still emitting clicked.
                    change(shown_.withRetainedLanguages(toggleRetainedLanguage(shown_.retainedLanguages, code)));
                },
                Qt::QueuedConnection);
        });
        // Fills row by row: index 7 lands in row 1, column 2.
        chips_->addWidget(button, index / kColumns, index % kColumns);
        ++index;
    }
}

// Locks the three run buttons together. The ring turns in the backup button whichever run is
// going; the settings switches stay usable.
void SubtitleCleanupSection::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* button : {backupRun_, orphanRun_, languageRun_}) button->setEnabled(!busy);
    // A blank icon keeps the text where it stood; the ring turns in its place.
    if (busy) {
        QPixmap blank(backupRun_->iconSize());
        blank.fill(Qt::transparent);
        backupRun_->setIcon(QIcon(blank));
        // Placed before it is shown, so it does not appear at its last position first.
        placeBackupRing();
    } else {
        backupRun_->setIcon(appIcon(QStringLiteral("trash")));
    }
    backupRing_->setVisible(busy);
}

bool SubtitleCleanupSection::eventFilter(QObject* watched, QEvent* event) {
    // The button is laid out after the run started: the ring follows it.
    if (watched == backupRun_ && event->type() == QEvent::Resize && busy_) placeBackupRing();
    // The event is only observed: the base result is passed on so that the button still handles
    // its own resize.
    return QWidget::eventFilter(watched, event);
}

// Works out where the style draws the icon, since a button does not tell. The text's width is
// taken from shownText, because the stored text has been through literalAmpersands and need not be
// what is drawn.
void SubtitleCleanupSection::placeBackupRing() {
    QStyleOptionButton option;
    option.initFrom(backupRun_);
    option.text = backupRun_->text();
    option.icon = backupRun_->icon();
    option.iconSize = backupRun_->iconSize();
    const QRect contents = backupRun_->style()->subElementRect(QStyle::SE_PushButtonContents, &option, backupRun_);
    // The style centres the icon, a gap of 4 and the text as one group.
    const int group = option.iconSize.width() + 4 +
                      backupRun_->fontMetrics().horizontalAdvance(shownText(backupRun_->text()));
    // With contents 200 wide, an icon of 16 and a text of 120 the group is 140, so the ring starts
    // 30 in. A group wider than the contents would give a negative offset; it is held at the left
    // edge.
    const int x = contents.x() + std::max(0, (contents.width() - group) / 2);
    backupRing_->move(x, contents.y() + (contents.height() - backupRing_->height()) / 2);
}

void SubtitleCleanupSection::tell(const SubtitleCleanupMessage& message) {
    dialogs_.message(this, message);
}

// One manual run: what it scans for, which of the findings it would remove
// (or the message that none would), the question, the removal and its report.
template <typename Candidate>
struct ManualCleanupRun {
    using Found = std::vector<Candidate>;
    // scan and remove run in the background and must not touch widgets; the other callbacks run in
    // the continuations, between and after those jobs.
    std::function<Result<Found>(SubtitleCleanup&)> scan;
    SubtitleCleanupMessage nothingFound;
    // A returned list should hold at least one candidate, since runManualCleanup does not check it
    // again before asking. When nothing qualifies, return the message.
    std::function<std::variant<Found, SubtitleCleanupMessage>(const Found&)> removable;
    std::function<SubtitleCleanupConfirmation(const Found&)> question;
    std::function<int(SubtitleCleanup&, const Found&)> remove;
    // Gets both counts, so a partial result can be told: 3 removed of 5 attempted.
    std::function<SubtitleCleanupMessage(int removed, int attempted)> report;
};

// Takes one run from scan to report as two chained background calls, with the question asked
// between them. It returns at once; the rest happens in the continuations. Nothing is removed
// unless the scan succeeded, candidates remained and the user confirmed.
template <typename Candidate>
void SubtitleCleanupSection::runManualCleanup(ManualCleanupRun<Candidate> run) {
    using Found = typename ManualCleanupRun<Candidate>::Found;
    if (busy_) return;
    setBusy(true);
    // The background jobs capture these references instead of this, so they do not reach into the
    // section. Both objects have to outlive a running job.
    LibraryDatabase& database = services_.database;
    SettingsStore& settings = services_.settings;
    // Shared because both jobs and both continuations need the callbacks after this method has
    // returned.
    auto shared = std::make_shared<ManualCleanupRun<Candidate>>(std::move(run));
    calls_->run<Result<Found>>(
        [&database, &settings, shared](std::stop_token) {
            // Each job makes its own SubtitleCleanup; only the list of candidates is carried from
            // the scan to the removal.
            SubtitleCleanup cleanup(database, settings);
            return shared->scan(cleanup);
        },
        [this, &database, &settings, shared](const Result<Found>& found) {
            // A failed scan and an empty one both end here, with different messages. The message
            // comes before setBusy(false), as at the other exits, so the buttons are still locked
            // when it is given.
            if (!found || found->empty()) {
                tell(found ? shared->nothingFound : scanFailedMessage(found.error()));
                setBusy(false);
                return;
            }
            std::variant<Found, SubtitleCleanupMessage> removable = shared->removable(*found);
            if (const auto* none = std::get_if<SubtitleCleanupMessage>(&removable)) {
                tell(*none);
                setBusy(false);
                return;
            }
            Found chosen = std::get<Found>(std::move(removable));
            // A refusal ends the run without a message.
            if (!dialogs_.confirm(this, shared->question(chosen))) {
                setBusy(false);
                return;
            }
            // Counted now, because chosen is moved into the job below and can't be relied on
            // afterwards.
            const int attempted = int(chosen.size());
            calls_->run<int>(
                [&database, &settings, shared, chosen = std::move(chosen)](std::stop_token) {
                    SubtitleCleanup cleanup(database, settings);
                    return shared->remove(cleanup, chosen);
                },
                [this, shared, attempted](int removed) {
                    tell(shared->report(removed, attempted));
                    setBusy(false);
                });
        });
}

// Needs at least one retained language, so an empty list is answered with a message and no scan
// starts.
void SubtitleCleanupSection::runManualLanguageCleanup() {
    // runManualCleanup checks this too, but only after the empty-list message below, which would
    // otherwise appear during another run.
    if (busy_) return;
    const QStringList retained = shown_.retainedLanguages;
    if (retained.isEmpty()) {
        tell(noRetainedLanguagesMessage());
        return;
    }
    const int trashDays = trashRetentionDays(services_.settings);
    // The entries fill ManualCleanupRun by position: scan, nothingFound, removable, question,
    // remove, report. Reordering its fields means reordering all three runs. The list and the days
    // are captured by value, as the question is asked after this method has returned.
    runManualCleanup<LanguageMismatchCandidate>({
        [](SubtitleCleanup& cleanup) { return cleanup.scanLanguageMismatchedSubtitles(); },
        noLanguageMismatchMessage(),
        [](const std::vector<LanguageMismatchCandidate>& found) { return found; },
        [retained, trashDays](const std::vector<LanguageMismatchCandidate>& chosen) {
            return languageMismatchConfirmation(chosen, retained, trashDays);
        },
        [](SubtitleCleanup& cleanup, const std::vector<LanguageMismatchCandidate>& chosen) {
            return cleanup.purgeLanguageMismatchedSubtitles(chosen, QStringLiteral("manual_language_mismatch_purge"));
        },
        trashRunDoneMessage,
    });
}

// Offers every orphan the scan found: the filter step passes the list through unchanged, so its
// message alternative is not used here.
void SubtitleCleanupSection::runManualOrphanCleanup() {
    const int trashDays = trashRetentionDays(services_.settings);
    runManualCleanup<OrphanSubtitleCandidate>({
        [](SubtitleCleanup& cleanup) { return cleanup.scanOrphanSubtitles(); },
        noOrphansMessage(),
        [](const std::vector<OrphanSubtitleCandidate>& found) { return found; },
        [trashDays](const std::vector<OrphanSubtitleCandidate>& chosen) {
            return orphanConfirmation(chosen, trashDays);
        },
        [](SubtitleCleanup& cleanup, const std::vector<OrphanSubtitleCandidate>& chosen) {
            return cleanup.purgeOrphanSubtitles(chosen, QStringLiteral("manual_orphan_purge"));
        },
        trashRunDoneMessage,
    });
}

// The only run that narrows its findings. The retention is read once at the start, so the filter,
// the messages and the question name the same number of days even if the slider is moved during
// the scan.
void SubtitleCleanupSection::runManualBackupCleanup() {
    const int days = shown_.bakRetentionDays;
    runManualCleanup<SubtitleBackupCandidate>({
        [](SubtitleCleanup& cleanup) { return cleanup.scanSubtitleBackups(); },
        noBackupsMessage(),
        [days](const std::vector<SubtitleBackupCandidate>& found)
            -> std::variant<std::vector<SubtitleBackupCandidate>, SubtitleCleanupMessage> {
            // If 8 backups are found and 3 are eligible, the question and the attempted count
            // cover those 3. If none is, the message gets 8 and the days, which tells this case
            // apart from finding no backups.
            std::vector<SubtitleBackupCandidate> eligible = eligibleBackups(found, days);
            if (eligible.empty()) return noEligibleBackupsMessage(int(found.size()), days);
            return eligible;
        },
        [days](const std::vector<SubtitleBackupCandidate>& chosen) { return backupConfirmation(chosen, days); },
        [](SubtitleCleanup& cleanup, const std::vector<SubtitleBackupCandidate>& chosen) {
            return cleanup.purgeSubtitleBackups(chosen, QStringLiteral("manual_purge"));
        },
        backupRunDoneMessage,
    });
}

}  // namespace vlx
