#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/files/subtitle_cleanup_runs.h"
#include "app/subtitles/files/subtitle_cleanup_settings.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QGraphicsOpacityEffect;
class QSlider;

namespace vlx {

class LibraryDatabase;
class SettingsStore;
template <typename Candidate>
struct ManualCleanupRun;

// The questions and messages of the manual runs. The standard set shows
// dialogs; tests answer them directly.
struct SubtitleCleanupDialogs {
    // "Cancel" and the confirmation's own button; true only for the latter.
    std::function<bool(QWidget* context, const SubtitleCleanupConfirmation& question)> confirm;
    // A message with one button, "Close".
    std::function<void(QWidget* context, const SubtitleCleanupMessage& message)> message;
};
SubtitleCleanupDialogs standardSubtitleCleanupDialogs();

struct SubtitleCleanupSectionServices {
    LibraryDatabase& database;
    SettingsStore& settings;
    BackgroundRunner runInBackground;
};

// "Subtitle backup cleanup" of the storage settings: the switches of the
// automatic clean-up, the backup retention, the retained languages and the
// three manual runs (scan, confirm, remove, report), which share one busy
// state. Every change saves all five clean-up settings at once.
class SubtitleCleanupSection : public QWidget {
    Q_OBJECT
public:
    SubtitleCleanupSection(SubtitleCleanupSectionServices services, SubtitleCleanupDialogs dialogs,
                           QWidget* parent = nullptr);

    const SubtitleCleanupSettings& shownSettings() const { return shown_; }
    bool isBusy() const { return busy_; }
    QPushButton* backupButton() const { return backupRun_; }
    QPushButton* orphanButton() const { return orphanRun_; }
    QPushButton* languageButton() const { return languageRun_; }

    void runManualBackupCleanup();
    void runManualOrphanCleanup();
    void runManualLanguageCleanup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void change(const SubtitleCleanupSettings& changed);
    void showSettings();
    void rebuildChips();
    void setBusy(bool busy);
    void placeBackupRing();
    void tell(const SubtitleCleanupMessage& message);
    template <typename Candidate>
    void runManualCleanup(ManualCleanupRun<Candidate> run);

    SubtitleCleanupSectionServices services_;
    SubtitleCleanupDialogs dialogs_;
    std::unique_ptr<BackgroundCalls> calls_;
    SubtitleCleanupSettings shown_;
    bool busy_ = false;
    QCheckBox* cleanBak_ = nullptr;
    QWidget* retentionRow_ = nullptr;
    QGraphicsOpacityEffect* retentionFade_ = nullptr;
    QSlider* retention_ = nullptr;
    QLabel* retentionLabel_ = nullptr;
    QCheckBox* cleanOrphans_ = nullptr;
    QCheckBox* autoLanguages_ = nullptr;
    QLabel* languagesSummary_ = nullptr;
    QWidget* chipsHost_ = nullptr;
    QGridLayout* chips_ = nullptr;
    QPushButton* backupRun_ = nullptr;
    // Turns where the backup button's icon stands while a run is busy.
    QWidget* backupRing_ = nullptr;
    QPushButton* orphanRun_ = nullptr;
    QPushButton* languageRun_ = nullptr;
};

}  // namespace vlx
