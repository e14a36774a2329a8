#pragma once

#include "app/catalog/scan/media_probe.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_handling.h"
#include "app/media/transcode/transcode_profile.h"

#include <QDialog>
#include <QFuture>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class SettingsStore;

inline const QString kTranscodeDefaultProfileKey = QStringLiteral("transcode_default_profile_id");

// What the one-file dialog hands back to be queued.
struct QuickTranscodeChoice {
    TranscodeProfile profile;
    TranscodeOutputMode outputMode = TranscodeOutputMode::spawnVersion;
    std::optional<QString> versionTag;
    QString displayName;
};

// What the one-file dialog needs to know of the file and this computer.
struct QuickTranscodeFacts {
    std::vector<TranscodeProfile> profiles;  // those this computer can run
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    int hidden = 0;
    std::optional<MediaQualityReport> quality;  // none when probing failed
};

// What the one-file dialog is opened with.
struct QuickTranscodeInputs {
    QString path;
    // Worked out off the UI thread; the dialog shows at once and is filled in
    // when they arrive, and a dialog closed before then never gets them.
    QFuture<QuickTranscodeFacts> facts;
    SettingsStore* settings = nullptr;
    // The encode-time text of the file under a profile, worked out off the UI thread.
    std::function<QFuture<QString>(const QString& path, const TranscodeProfile& profile,
                                   const GpuCapabilityReport& report)>
        encodeTime;
    // The path in its on-disk letter case, worked out off the UI thread.
    std::function<QFuture<QString>(const QString& path)> onDiskCase;
};

// "Shrink & Convert" for one file: a card per profile with its projected size,
// a new version or the original replaced, and the output name. Queues nothing.
class QuickTranscodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuickTranscodeDialog(QuickTranscodeInputs inputs, QWidget* parent = nullptr);

    const std::optional<QuickTranscodeChoice>& choice() const { return choice_; }

private:
    void takeFacts(QuickTranscodeFacts facts);
    const TranscodeProfile* selected() const;
    TranscodeOutputMode outputMode() const;
    void select(qint64 id);
    void toggleDefault(qint64 id);
    void redraw();
    void redrawCards(const QuickTranscodeFacts& facts);
    void requestEncodeTime();
    void accept() override;

    QuickTranscodeInputs inputs_;
    std::optional<QuickTranscodeFacts> facts_;
    std::optional<qint64> defaultId_;
    std::optional<qint64> selectedId_;
    bool tagTyped_ = false;
    int timeRequest_ = 0;
    QString timeText_;
    std::optional<QuickTranscodeChoice> choice_;

    QLabel* fileName_ = nullptr;
    QLabel* checking_ = nullptr;
    QLabel* unread_ = nullptr;
    QLabel* hidden_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QWidget* tagRow_ = nullptr;
    QLineEdit* tag_ = nullptr;
    QLabel* nameLine_ = nullptr;
    QLabel* tagProblem_ = nullptr;
    QLabel* time_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace vlx
