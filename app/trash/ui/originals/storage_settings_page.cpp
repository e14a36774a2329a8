/*
 * Builds the settings page from the stored values and writes each change back as the user makes
 * it. Stored settings are read straight into the controls, while the count of preserved originals
 * comes from a database job and arrives later on the page's thread. Signals are connected after a
 * control has its first value, so building the page stores nothing. Changes that may need a
 * credential go through a dialog first, and since the page can be destroyed while a dialog is
 * open, the handlers hold a QPointer to it. days_ and rows_ share the feature name as key and have
 * to change together.
 */
#include "app/trash/ui/originals/storage_settings_page.h"

#include "app/core/formatters.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "app/trash/originals/library_cleanup_service.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/originals/preserved_originals_texts.h"
#include "app/trash/trash_service.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/duplicates/duplicate_reviews_section.h"
#include "app/trash/ui/originals/retention_row.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {
namespace {

// The two figures of the count line, fetched in one database job so that they arrive together or
// not at all.
struct CountAndSize {
    int count = 0;
    qint64 bytes = 0;
};

// Ten years: past that a clean-up would never find anything.
constexpr int kLongestCleanupAgeDays = 3650;

// Turns the stored form into the one RetentionRow uses: 30 days gives 30, no value gives -1.
// changeFeatureRetention() does the reverse when it saves.
int daysShown(const std::optional<std::chrono::days>& retention) {
    return retention ? static_cast<int>(retention->count()) : -1;
}

}  // namespace

// The order matters: days_ and promptsAnswered_ are filled first because originalsSection() reads
// both, and reloadCount() comes last because it writes into labels that section creates.
StorageSettingsPage::StorageSettingsPage(StorageSettingsServices services, OriginalsDialogs dialogs, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      dialogs_(std::move(dialogs)),
      calls_(std::make_unique<BackgroundCalls>(this, services_.runInBackground)) {
    setObjectName(QStringLiteral("StorageSettingsPage"));
    // Settings are read from memory: the values are here before the first frame.
    for (const QString& feature : preservedOriginalFeatures()) {
        days_[feature] = daysShown(preservedRetentionFor(services_.settings, feature));
    }
    promptsAnswered_ = anyRetentionPromptAnswered(services_.settings);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(toneLabel(QStringLiteral("Storage & Backups"), 20, TextTone::Primary, 600));
    column->addWidget(
        toneLabel(QStringLiteral("Original-file retention, library backups, and cleanup."), 13, TextTone::Secondary));
    // Both builders are optional: an empty one simply leaves its widgets out of the column.
    if (services_.makeFootprintCard) column->addWidget(services_.makeFootprintCard());
    column->addWidget(originalsSection());
    column->addWidget(trashSection());
    column->addWidget(new DuplicateReviewsSection(services_.settings));
    if (services_.backupSections) {
        for (QWidget* section : services_.backupSections()) column->addWidget(section);
    }
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));

    // The count follows the database from here on, so code that changes preserved originals need
    // not tell the page. Changes to other tables are ignored.
    connect(services_.database.changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(PreservedOriginalsTable::definition().sqlName())) reloadCount();
    });
    reloadCount();
}

// Defined here rather than in the header, where BackgroundCalls is only declared: the unique_ptr
// needs the complete type to delete it.
StorageSettingsPage::~StorageSettingsPage() = default;

// Builds the trash card, whose controls write to the settings directly, with no dialog in between.
// The slider is disabled while the trash is off but keeps its number, so switching the trash on
// again brings back the same window.
QWidget* StorageSettingsPage::trashSection() {
    trashOn_ = new QCheckBox(QStringLiteral("Move deleted files to trash instead of deleting them immediately"));
    trashOn_->setObjectName(QStringLiteral("storage-trash-enabled"));
    trashOn_->setChecked(isTrashEnabled(services_.settings));
    trashDays_ = new QSlider(Qt::Horizontal);
    trashDays_->setObjectName(QStringLiteral("storage-trash-days"));
    trashDays_->setRange(kTrashRetentionMinDays, kTrashRetentionMaxDays);
    trashDays_->setSingleStep(1);
    // Qt's default page step is 10; with 1, a click on the groove or a page key also moves by a
    // single day.
    trashDays_->setPageStep(1);
    // A stored number outside the range is shown at the nearest limit. The handlers are connected
    // further down, so the limited number is not written back until the user moves the slider.
    trashDays_->setValue(
        std::clamp(trashRetentionDays(services_.settings), kTrashRetentionMinDays, kTrashRetentionMaxDays));
    trashDays_->setEnabled(trashOn_->isChecked());
    auto* daysShown = toneLabel(QString::number(trashDays_->value()) + QLatin1Char('d'), 13, TextTone::Primary, 600);
    daysShown->setObjectName(QStringLiteral("storage-trash-days-value"));
    connect(trashOn_, &QCheckBox::toggled, this, [this](bool on) {
        setTrashEnabled(services_.settings, on);
        trashDays_->setEnabled(on);
    });
    // Dragging only shows the window; it is stored once the handle is let go
    // (or at once for a key press, which has no release).
    const auto store = [this] { setTrashRetentionDays(services_.settings, trashDays_->value()); };
    // The lambdas take `store` and the label pointer by value, because both local variables are
    // gone when the signals arrive.
    connect(trashDays_, &QSlider::valueChanged, this, [this, daysShown, store](int days) {
        daysShown->setText(QString::number(days) + QLatin1Char('d'));
        if (!trashDays_->isSliderDown()) store();
    });
    connect(trashDays_, &QSlider::sliderReleased, this, store);
    auto* daysRow = new QWidget;
    auto* daysLayout = new QHBoxLayout(daysRow);
    daysLayout->setContentsMargins(0, 0, 0, 0);
    daysLayout->addWidget(trashDays_, 1);
    daysLayout->addWidget(daysShown);
    return new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Trash (deleted files)"),
        {trashOn_, settingRow(QStringLiteral("Keep trashed files for"), daysRow),
         toneLabel(QStringLiteral("Deleted files go to the hidden %1 folder inside the same library folder. The daily "
                                  "clean-up removes them for good once this window has passed; until then Track "
                                  "Record can put them back.")
                       .arg(kTrashFolderName),
                   12, TextTone::Secondary)});
}

// Builds the card of preserved originals and fills rows_, count_, total_ and reset_, which the
// later handlers use without a null check. The count reads "Loading…" until the first
// reloadCount() answers.
QWidget* StorageSettingsPage::originalsSection() {
    count_ = toneLabel(QStringLiteral("Loading…"), 13, TextTone::Primary, 600);
    count_->setObjectName(QStringLiteral("storage-originals-count"));
    total_ = toneLabel({}, 13, TextTone::Secondary, 400, nullptr, false);
    total_->setObjectName(QStringLiteral("storage-originals-total"));
    auto* countLine = new QWidget;
    auto* countRow = new QHBoxLayout(countLine);
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->addWidget(count_, 1);
    countRow->addWidget(total_);
    QList<QWidget*> children{countLine};

    for (const QString& feature : preservedOriginalFeatures()) {
        // The feature name is captured by value, since the loop's reference does not outlive the
        // loop. The row only asks for a change; changeFeatureRetention() decides whether it
        // happens.
        auto* row = new RetentionRow(
            retentionRowLabel(feature), days_[feature],
            [this, feature](int days) { changeFeatureRetention(feature, days); }, dialogs_.retentionDays);
        row->setObjectName(QStringLiteral("storage-retention-") + feature);
        rows_[feature] = row;
        children << row;
    }

    children << originalsCleanupRows();

    auto* scan = secondaryButton(QStringLiteral("Scan _originals/ folders now"));
    scan->setObjectName(QStringLiteral("storage-scan-originals"));
    connect(scan, &QPushButton::clicked, this, [this] { scanOriginalsFoldersNow(); });
    reset_ = secondaryButton(QStringLiteral("Reset retention prompts"));
    reset_->setObjectName(QStringLiteral("storage-reset-prompts"));
    // With no question answered yet there is nothing to reset. resetRetentionPrompts() checks the
    // same flag again.
    reset_->setEnabled(promptsAnswered_);
    connect(reset_, &QPushButton::clicked, this, [this] { resetRetentionPrompts(); });
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 8, 0, 0);
    buttonRow->addWidget(scan);
    buttonRow->addWidget(reset_);
    buttonRow->addStretch(1);
    children << buttons
             << toneLabel(QStringLiteral("Clear stored retention preferences so the first-use prompt re-appears on the "
                                         "next preserved original."),
                          12, TextTone::Secondary)
             << toneLabel(QStringLiteral("Per-feature retention applies to NEW preserved originals starting now. "
                                         "Existing rows keep the retention they were registered with — change them "
                                         "per-row in Cleanup → Preserved originals."),
                          12, TextTone::Muted);
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Preserved originals"), children);
}

// Creates the switch and the age box of the automatic clean-up and returns them as rows for the
// card. The two values are one stored setting, so each handler saves both, taking the unchanged
// half from the other control.
QList<QWidget*> StorageSettingsPage::originalsCleanupRows() {
    const OriginalsCleanupSettings stored = originalsCleanupSettings(services_.settings);
    cleanupOn_ = new QCheckBox(QStringLiteral("Clean up _originals/ folders automatically"));
    cleanupOn_->setObjectName(QStringLiteral("storage-originals-cleanup"));
    cleanupOn_->setChecked(stored.enabled);
    cleanupDays_ = new QSpinBox;
    cleanupDays_->setObjectName(QStringLiteral("storage-originals-cleanup-days"));
    cleanupDays_->setRange(1, kLongestCleanupAgeDays);
    cleanupDays_->setSuffix(QStringLiteral(" days"));
    // A stored age of 5000 days shows as 3650 and one of 0 as 1; the stored number itself changes
    // only with the next save.
    cleanupDays_->setValue(std::clamp(stored.days, 1, kLongestCleanupAgeDays));
    // A typed number is stored once it is finished, not digit by digit.
    cleanupDays_->setKeyboardTracking(false);
    cleanupDays_->setEnabled(stored.enabled);
    connect(cleanupOn_, &QCheckBox::toggled, this, [this](bool on) { switchOriginalsCleanup(on); });
    connect(cleanupDays_, &QSpinBox::valueChanged, this, [this](int days) {
        saveOriginalsCleanupSettings(services_.settings, {cleanupOn_->isChecked(), days});
    });
    return {cleanupOn_, settingRow(QStringLiteral("Remove files older than"), cleanupDays_),
            toneLabel(QStringLiteral("When the Corvanta hub opens, at most once a day, the video files inside "
                                     "_originals/ folders that are older than this go to the trash (or are deleted "
                                     "when the trash is off). A copy listed above goes only once its own retention "
                                     "has passed too."),
                      12, TextTone::Secondary)};
}

// Runs after the box has already changed, so a refusal has to turn it back. Switching off skips
// the credential and is stored at once.
void StorageSettingsPage::switchOriginalsCleanup(bool on) {
    const QPointer<StorageSettingsPage> self(this);
    // Switching on deletes originals without asking again: the lock check comes first.
    if (on && !dialogs_.credential(this, retentionChangeCredential(cleanupDays_->value()), {})) {
        if (!self) return;
        // Unblocked, setChecked(false) would emit toggled and run this method again as if the user
        // had switched the clean-up off, saving the setting although nothing was changed.
        const QSignalBlocker quiet(cleanupOn_);
        cleanupOn_->setChecked(false);
        return;
    }
    // Reached when the credential was given, but the page may have gone while the dialog was open;
    // its members must not be touched then.
    if (!self) return;
    cleanupDays_->setEnabled(on);
    saveOriginalsCleanupSettings(services_.settings, {on, cleanupDays_->value()});
}

// Starts the count and returns at once. It runs when the page is built and again whenever the
// table of preserved originals is reported as changed.
void StorageSettingsPage::reloadCount() {
    // The job captures nothing of the page and works only with the session it is given. The labels
    // are touched in the second function, which continues on the page's thread.
    continueOnThreadOf(
        this, services_.database.submit([](DbSession& session) -> DbResult<CountAndSize> {
            auto paths = preservedPaths(session);
            // An error in either query fails the whole job, so a fresh count is not shown beside a
            // missing size.
            if (!paths) return tl::make_unexpected(paths.error());
            auto bytes = preservedOriginalsTotalSize(session);
            if (!bytes) return tl::make_unexpected(bytes.error());
            return CountAndSize{static_cast<int>(paths->size()), *bytes};
        }),
        [this](const DbResult<CountAndSize>& counted) {
            if (!counted) {
                count_->setText(
                    QStringLiteral("Could not count the preserved originals: %1").arg(counted.error().message));
                // An old size next to the error text would look current.
                total_->clear();
                return;
            }
            count_->setText(preservedOnDiskText(counted->count));
            total_->setText(formatByteSize(counted->bytes));
        });
}

// Called from RetentionRow::report(), which has already put the row back to its old value. A
// refusal can therefore just return: with 30 days stored and 7 asked for, the row still shows 30.
void StorageSettingsPage::changeFeatureRetention(const QString& feature, int days) {
    const QPointer<StorageSettingsPage> self(this);
    // The old and the new day count together decide whether a credential is needed; when it is
    // not, no dialog opens.
    if (retentionChangeNeedsCredential(days_[feature], days) &&
        !dialogs_.credential(this, retentionChangeCredential(days), {})) {
        return;
    }
    if (!self) return;
    // A negative count is stored as no value, which daysShown() reads back as -1.
    saveFeatureRetention(services_.settings, feature,
                         days >= 0 ? std::optional<std::chrono::days>(days) : std::nullopt);
    days_[feature] = days;
    // The row shows the new value only now, after it is saved. setDays() does not report, so this
    // does not come back here.
    rows_[feature]->setDays(days);
}

// Clears the stored answers after a confirmation and brings the page in line with that. Files and
// database rows are not touched from here.
void StorageSettingsPage::resetRetentionPrompts() {
    if (!promptsAnswered_) return;
    const QPointer<StorageSettingsPage> self(this);
    const bool reset = dialogs_.confirm(
        this, {QStringLiteral("Reset retention prompts?"),
               QStringLiteral("Every per-feature retention preference will be cleared and the first-use prompt will "
                              "re-appear the next time VLX creates a preserved original. Existing preserved originals "
                              "on disk are untouched — only your stored preference is cleared."),
               QStringLiteral("Reset all")});
    if (!reset) return;
    clearRetentionPreferences(services_.settings);
    if (!self) return;
    // days_ is the old value in the next credential decision, so it has to match what the row
    // shows. setDays() reports nothing, so the loop does not store a new preference for the
    // features just cleared.
    for (auto& [feature, row] : rows_) {
        days_[feature] = -1;
        row->setDays(-1);
    }
    // The flag and the button change before the message opens, and nothing of the page is used
    // after it, so the page may go while the message is showing.
    promptsAnswered_ = false;
    reset_->setEnabled(false);
    dialogs_.message(this, QStringLiteral("Retention prompts reset"),
                     QStringLiteral("The first-use retention dialog will re-appear the next time VLX creates a "
                                    "preserved original. Use this panel any time to set the windows manually "
                                    "instead."));
}

// Runs the scan in the background and reports its outcome in a dialog. The count line is not
// refreshed here; that is left to the database's change signal.
void StorageSettingsPage::scanOriginalsFoldersNow() {
    // The work captures the service and not the page, so it does not depend on the page's members
    // while it runs on another thread. The stop token lets the scan be told to end early.
    PreservedOriginals& originals = services_.originals;
    calls_->run<Result<int>>(
        [&originals](std::stop_token stop) { return originals.registerExistingOriginals(stop); },
        [this](const Result<int>& scanned) {
            if (!scanned) {
                dialogs_.message(this, QStringLiteral("Scan failed"),
                                 QStringLiteral("The scan could not complete: %1").arg(scanned.error()));
                return;
            }
            dialogs_.message(this, QStringLiteral("Scan complete"), scanCompleteText(*scanned, false));
        });
}

// The page is returned without a parent, so the caller has to put it into a layout or otherwise
// own it.
QWidget* makeStorageSettingsPage(StorageSettingsServices services, OriginalsDialogs dialogs) {
    return new StorageSettingsPage(std::move(services), std::move(dialogs));
}

}  // namespace vlx
