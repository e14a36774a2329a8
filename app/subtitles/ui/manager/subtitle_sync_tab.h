#pragma once

#include "app/subtitles/manager/subtitle_manager_state.h"
#include "app/subtitles/ui/verify/sync_debug_report_saver.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class StatusChip;

// What the "Audio sync" tab hands outside the subtitle area.
struct SubtitleSyncTabHooks {
    // Opens the Track Record on the subtitle offsets of the Subtitle Manager;
    // none: "Open Track Record" is shown disabled with the reason.
    std::function<void()> openOffsetHistory;
    // Saves a verdict's debug report (and copies it).
    SyncDebugReportSave saveDebugReport;
    // Opens manual alignment over `view` for the item at a starting offset;
    // `done` hears how many writes it made. None: "Manual" is shown disabled
    // with the reason.
    std::function<void(QWidget* view, const SubtitleSyncItem& item, double startingOffset,
                       std::function<void(int writes)> done)>
        openManualAlignment;
};

// The "Audio sync" tab: the toolbar (counts, "Analyze all" with its progress,
// "Apply all fixes", the Track Record), the filter, and the grouped list of
// items with their verdicts, each row with "Apply fix", "Manual" and "Analyze", each
// group header with its fold, "Apply N fixes" and "Shift all by…". Rows are
// made as they scroll into sight.
class SubtitleSyncTab : public QWidget {
    Q_OBJECT
public:
    SubtitleSyncTab(SubtitleManagerState& state, SubtitleSyncTabHooks hooks, QWidget* parent = nullptr);

    // Shows the state as it is now.
    void showState();

private:
    void buildToolbar(QWidget* parent, QVBoxLayout* column);
    void fillRowsInSight();
    QWidget* makeItemRow(const SubtitleSyncItem& item);
    QWidget* makeGroupHeader(const SyncListRow& row);
    void applyFixOf(const SubtitleSyncItem& item);
    void applyAllOf(const std::vector<SubtitleSyncItem>& items);
    void shiftGroupOf(const SyncGroup& group);
    void saveReportOf(const AudioSyncResult& result);
    void alignManually(const SubtitleSyncItem& item);
    void showNotice(const SyncActionNotice& notice, const QString& itemKey = QString());

    SubtitleManagerState& state_;
    SubtitleSyncTabHooks hooks_;
    QWidget* noItems_;
    QWidget* controls_;
    QLabel* count_;
    StatusChip* analysedChip_;
    StatusChip* needSyncChip_;
    QWidget* progress_;
    QLabel* progressText_;
    QPushButton* history_;
    QPushButton* analyzeAll_;
    QPushButton* stopAll_;
    QPushButton* applyAll_;
    QLineEdit* filter_;
    QCheckBox* showInSync_;
    QLabel* emptyList_;
    QListWidget* list_;
    std::vector<SyncListRow> rows_;
};

}  // namespace vlx
