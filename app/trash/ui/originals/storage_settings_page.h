#pragma once

#include "app/trash/ui/originals/originals_dialogs.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace vlx {

class LibraryDatabase;
class BackgroundCalls;
class PreservedOriginals;
class RetentionRow;
class SettingsStore;

struct StorageSettingsServices {
    LibraryDatabase& database;
    SettingsStore& settings;
    PreservedOriginals& originals;
    // Runs blocking work (disk, database) off the UI thread.
    std::function<void(std::function<void(std::stop_token)>)> runInBackground;
    // The card "Space used by the app", made by the area that measures the
    // application's folder; none leaves it out.
    std::function<QWidget*()> makeFootprintCard = {};
    // The backup schedule and cloud destination sections, placed after the
    // duplicate reviews; the backups area builds them.
    std::function<QList<QWidget*>()> backupSections = {};
};

// The "Storage & Backups" settings: the preserved originals (how many there
// are, how long each feature's are kept, the automatic clean-up of
// _originals folders, the scan of those folders and the reset of the
// first-use questions), the trash (on or off, how many days
// it keeps files), the duplicate reviews and the backup sections handed in.
class StorageSettingsPage : public QWidget {
    Q_OBJECT
public:
    StorageSettingsPage(StorageSettingsServices services, OriginalsDialogs dialogs, QWidget* parent = nullptr);
    ~StorageSettingsPage() override;

    // The days shown for a feature; -1 for never.
    int retentionDays(const QString& feature) const { return days_.at(feature); }
    RetentionRow* retentionRow(const QString& feature) const { return rows_.at(feature); }

private:
    QWidget* trashSection();
    QWidget* originalsSection();
    QList<QWidget*> originalsCleanupRows();
    void switchOriginalsCleanup(bool on);
    void reloadCount();
    void changeFeatureRetention(const QString& feature, int days);
    void resetRetentionPrompts();
    void scanOriginalsFoldersNow();

    StorageSettingsServices services_;
    OriginalsDialogs dialogs_;
    std::unique_ptr<BackgroundCalls> calls_;
    std::map<QString, int> days_;
    std::map<QString, RetentionRow*> rows_;
    bool promptsAnswered_ = false;
    QLabel* count_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* reset_ = nullptr;
    QCheckBox* trashOn_ = nullptr;
    QSlider* trashDays_ = nullptr;
    QCheckBox* cleanupOn_ = nullptr;
    QSpinBox* cleanupDays_ = nullptr;
};

QWidget* makeStorageSettingsPage(StorageSettingsServices services,
                                 OriginalsDialogs dialogs = standardOriginalsDialogs());

}  // namespace vlx
