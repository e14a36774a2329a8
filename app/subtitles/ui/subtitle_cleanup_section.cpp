#include "app/subtitles/ui/subtitle_cleanup_section.h"

#include "app/core/settings_store.h"
#include "app/rename/trash_settings.h"
#include "app/rename/ui/confirm_question.h"
#include "app/subtitles/files/retained_language_chips.h"
#include "app/subtitles/files/subtitle_cleanup.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace vlx {
namespace {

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
        QMessageBox box(QMessageBox::NoIcon, message.title, message.text, QMessageBox::NoButton, context);
        box.setTextFormat(Qt::PlainText);
        box.addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
        box.exec();
    };
    return dialogs;
}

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

    cleanBak_ = new QCheckBox(QStringLiteral("Auto-delete subtitle .bak files past retention"));
    connect(cleanBak_, &QCheckBox::toggled, this, [this](bool on) { change(shown_.withCleanBakFiles(on)); });
    column->addWidget(cleanBak_);
    auto* retentionRow = new QHBoxLayout;
    retention_ = new QSlider(Qt::Horizontal);
    retention_->setRange(1, 365);
    retentionLabel_ = toneLabel(QString(), 13, TextTone::Secondary);
    connect(retention_, &QSlider::valueChanged, this,
            [this](int days) { change(shown_.withBakRetentionDays(std::clamp(days, 1, 365))); });
    retentionRow->addWidget(retention_, 1);
    retentionRow->addWidget(retentionLabel_);
    column->addLayout(retentionRow);
    backupRun_ = secondaryButton(literalAmpersands(QStringLiteral("Scan & purge backups now")));
    backupRun_->setObjectName(QStringLiteral("subtitle-cleanup-backups"));
    connect(backupRun_, &QPushButton::clicked, this, &SubtitleCleanupSection::runManualBackupCleanup);
    column->addWidget(backupRun_, 0, Qt::AlignLeft);

    cleanOrphans_ = new QCheckBox(QStringLiteral("Move orphan subtitles (no video left) to the trash automatically"));
    connect(cleanOrphans_, &QCheckBox::toggled, this, [this](bool on) { change(shown_.withCleanOrphans(on)); });
    column->addWidget(cleanOrphans_);
    orphanRun_ = secondaryButton(QStringLiteral("Scan for orphan subtitles"));
    orphanRun_->setObjectName(QStringLiteral("subtitle-cleanup-orphans"));
    connect(orphanRun_, &QPushButton::clicked, this, &SubtitleCleanupSection::runManualOrphanCleanup);
    column->addWidget(orphanRun_, 0, Qt::AlignLeft);

    column->addWidget(toneLabel(QStringLiteral("Retained subtitle languages:"), 13, TextTone::Primary, 600));
    languagesSummary_ = toneLabel(QString(), 12, TextTone::Secondary);
    languagesSummary_->setWordWrap(true);
    column->addWidget(languagesSummary_);
    chipsHost_ = new QWidget;
    chips_ = new QGridLayout(chipsHost_);
    chips_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chipsHost_);
    autoLanguages_ =
        new QCheckBox(QStringLiteral("Also remove subtitles in other languages automatically when Corvanta opens"));
    connect(autoLanguages_, &QCheckBox::toggled, this, [this](bool on) { change(shown_.withAutoLanguages(on)); });
    column->addWidget(autoLanguages_);
    languageRun_ = secondaryButton(QStringLiteral("Scan for language-mismatch subtitles"));
    languageRun_->setObjectName(QStringLiteral("subtitle-cleanup-languages"));
    connect(languageRun_, &QPushButton::clicked, this, &SubtitleCleanupSection::runManualLanguageCleanup);
    column->addWidget(languageRun_, 0, Qt::AlignLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Subtitle backup cleanup"), {body}));
    showSettings();
}

void SubtitleCleanupSection::change(const SubtitleCleanupSettings& changed) {
    if (changed == shown_) return;
    saveSubtitleCleanupSettings(services_.settings, changed);
    shown_ = changed;
    showSettings();
}

void SubtitleCleanupSection::showSettings() {
    const QSignalBlocker bak(cleanBak_), days(retention_), orphans(cleanOrphans_), languages(autoLanguages_);
    cleanBak_->setChecked(shown_.cleanBakFiles);
    retention_->setValue(std::clamp(shown_.bakRetentionDays, 1, 365));
    retentionLabel_->setText(QStringLiteral("%1 day%2")
                                 .arg(shown_.bakRetentionDays)
                                 .arg(shown_.bakRetentionDays == 1 ? QString() : QStringLiteral("s")));
    cleanOrphans_->setChecked(shown_.cleanOrphans);
    autoLanguages_->setChecked(shown_.autoLanguages);
    languagesSummary_->setText(retainedLanguagesSummary(shown_.retainedLanguages));
    rebuildChips();
}

void SubtitleCleanupSection::rebuildChips() {
    while (QLayoutItem* item = chips_->takeAt(0)) {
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
        connect(button, &QPushButton::clicked, this, [this, code = chip.code] {
            // Later: the chips are rebuilt under the click that asked for it.
            QMetaObject::invokeMethod(
                this,
                [this, code] {
                    change(shown_.withRetainedLanguages(toggleRetainedLanguage(shown_.retainedLanguages, code)));
                },
                Qt::QueuedConnection);
        });
        chips_->addWidget(button, index / kColumns, index % kColumns);
        ++index;
    }
}

void SubtitleCleanupSection::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* button : {backupRun_, orphanRun_, languageRun_}) button->setEnabled(!busy);
    backupRun_->setText(busy ? QStringLiteral("Scanning…")
                             : literalAmpersands(QStringLiteral("Scan & purge backups now")));
}

void SubtitleCleanupSection::tell(const SubtitleCleanupMessage& message) {
    dialogs_.message(this, message);
}

void SubtitleCleanupSection::runManualLanguageCleanup() {
    if (busy_) return;
    const QStringList retained = shown_.retainedLanguages;
    if (retained.isEmpty()) {
        tell(noRetainedLanguagesMessage());
        return;
    }
    setBusy(true);
    LibraryDatabase& database = services_.database;
    SettingsStore& settings = services_.settings;
    calls_->run<Result<std::vector<LanguageMismatchCandidate>>>(
        [&database, &settings](std::stop_token) {
            return SubtitleCleanup(database, settings).scanLanguageMismatchedSubtitles();
        },
        [this, retained, &database, &settings](const Result<std::vector<LanguageMismatchCandidate>>& found) {
            if (!found) {
                tell(scanFailedMessage(found.error()));
                setBusy(false);
                return;
            }
            if (found->empty()) {
                tell(noLanguageMismatchMessage());
                setBusy(false);
                return;
            }
            if (!dialogs_.confirm(this, languageMismatchConfirmation(*found, retained, trashRetentionDays(settings)))) {
                setBusy(false);
                return;
            }
            calls_->run<int>(
                [&database, &settings, candidates = *found](std::stop_token) {
                    return SubtitleCleanup(database, settings)
                        .purgeLanguageMismatchedSubtitles(candidates, QStringLiteral("manual_language_mismatch_purge"));
                },
                [this, attempted = int(found->size())](int moved) {
                    tell(trashRunDoneMessage(moved, attempted));
                    setBusy(false);
                });
        });
}

void SubtitleCleanupSection::runManualOrphanCleanup() {
    if (busy_) return;
    setBusy(true);
    LibraryDatabase& database = services_.database;
    SettingsStore& settings = services_.settings;
    calls_->run<Result<std::vector<OrphanSubtitleCandidate>>>(
        [&database, &settings](std::stop_token) { return SubtitleCleanup(database, settings).scanOrphanSubtitles(); },
        [this, &database, &settings](const Result<std::vector<OrphanSubtitleCandidate>>& found) {
            if (!found) {
                tell(scanFailedMessage(found.error()));
                setBusy(false);
                return;
            }
            if (found->empty()) {
                tell(noOrphansMessage());
                setBusy(false);
                return;
            }
            if (!dialogs_.confirm(this, orphanConfirmation(*found, trashRetentionDays(settings)))) {
                setBusy(false);
                return;
            }
            calls_->run<int>(
                [&database, &settings, candidates = *found](std::stop_token) {
                    return SubtitleCleanup(database, settings)
                        .purgeOrphanSubtitles(candidates, QStringLiteral("manual_orphan_purge"));
                },
                [this, attempted = int(found->size())](int moved) {
                    tell(trashRunDoneMessage(moved, attempted));
                    setBusy(false);
                });
        });
}

void SubtitleCleanupSection::runManualBackupCleanup() {
    if (busy_) return;
    setBusy(true);
    LibraryDatabase& database = services_.database;
    SettingsStore& settings = services_.settings;
    calls_->run<Result<std::vector<SubtitleBackupCandidate>>>(
        [&database, &settings](std::stop_token) { return SubtitleCleanup(database, settings).scanSubtitleBackups(); },
        [this, &database, &settings](const Result<std::vector<SubtitleBackupCandidate>>& found) {
            if (!found) {
                tell(scanFailedMessage(found.error()));
                setBusy(false);
                return;
            }
            if (found->empty()) {
                tell(noBackupsMessage());
                setBusy(false);
                return;
            }
            const int days = shown_.bakRetentionDays;
            std::vector<SubtitleBackupCandidate> eligible = eligibleBackups(*found, days);
            if (eligible.empty()) {
                tell(noEligibleBackupsMessage(int(found->size()), days));
                setBusy(false);
                return;
            }
            if (!dialogs_.confirm(this, backupConfirmation(eligible, days))) {
                setBusy(false);
                return;
            }
            calls_->run<int>(
                [&database, &settings, eligible](std::stop_token) {
                    return SubtitleCleanup(database, settings)
                        .purgeSubtitleBackups(eligible, QStringLiteral("manual_purge"));
                },
                [this, count = int(eligible.size())](int removed) {
                    tell(backupRunDoneMessage(removed, count));
                    setBusy(false);
                });
        });
}

}  // namespace vlx
