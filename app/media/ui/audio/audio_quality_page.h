#pragma once

#include "app/core/guarded_continuation.h"
#include "app/media/audio/audio_issue_rows.h"
#include "app/media/audio/speech_boost.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class AudioBalanceBatchController;
class AudioBalanceReportList;
class LibraryDatabase;

struct AudioQualityPageServices {
    std::shared_ptr<LibraryDatabase> database;
    AudioBalanceBatchController* batch = nullptr;
    // Runs blocking work (the queue's rows) off the UI thread.
    BackgroundRunner runInBackground;
    // Tells the transcode queue to take up the fixes just written.
    std::function<void()> takeUpQueuedFixes;
};

// "Audio quality": the files whose measured dialogue sits far below the rest
// of the mix or whose loudness swings hard, by grade, filtered and sorted.
// From here the user starts and stops a measurement run, selects files,
// ignores them or brings them back, and queues Speech Boost fixes. The page
// measures nothing itself: it shows the stored reports and the run's state.
class AudioQualityPage : public QWidget {
    Q_OBJECT

public:
    explicit AudioQualityPage(AudioQualityPageServices services, QWidget* parent = nullptr);

    IssueGrade grade() const { return grade_; }
    const QSet<QString>& selection() const { return selected_; }

    void setGrade(IssueGrade grade);
    void queueFixes(const QStringList& paths, const std::optional<SpeechBoostSettings>& recipe = std::nullopt);
    // Opens the Tune audio dialog for one row; its recipe is queued for that file.
    void tuneAndQueueFix(const AudioIssueRow& row);
    void setIgnored(const QStringList& paths, bool ignored);

private:
    AudioBalanceReportList& currentList() const;
    void rebuild();
    void refreshProgress();
    QWidget* rowWidget(const AudioIssueRow& row);
    QWidget* selectionBar(const std::vector<AudioIssueRow>& shown);
    void setBusy(const QStringList& paths, bool busy);
    // Asks, once per folder, how the disk spells the folders of the shown rows.
    void learnOnDiskFolders(const std::vector<AudioIssueRow>& shown);

    AudioQualityPageServices services_;
    AudioBalanceReportList* flagged_;
    AudioBalanceReportList* ignored_;
    BackgroundCalls calls_;
    IssueGrade grade_ = IssueGrade::strong;
    IssueSort sort_ = IssueSort::worst;
    QString filter_;
    QSet<QString> selected_;
    QSet<QString> busy_;
    OnDiskFolderNames onDiskFolders_;
    QSet<QString> foldersAsked_;  // lower-cased
    std::vector<QPushButton*> chips_;
    QLineEdit* filterField_;
    QComboBox* sortBox_;
    QPushButton* scan_;
    QPushButton* stop_;
    QLabel* progress_;
    QProgressBar* progressBar_;
    QLabel* current_;
    QVBoxLayout* body_;
    QWidget* content_ = nullptr;
    QString lastLogged_;
};

}  // namespace vlx
