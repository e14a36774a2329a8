#pragma once

#include "app/base/result.h"
#include "app/media/transcode/queue/transcode_job_intake.h"
#include "app/media/transcode/surgery/tracks_tab_model.h"

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QStackedWidget;
class QTreeView;

namespace vlx {

class ProgressRing;
class LanguagePicker;

// What the Tracks tab works with; it keeps none of it.
struct TracksTabServices {
    // The library files with a stored track inventory; finishes on the UI thread.
    std::function<QFuture<Result<std::vector<TrackSurgeryCandidate>>>()> loadCandidates;
    // Probes the library's files for codecs and tracks at once (the daily
    // check's run); finishes on the UI thread.
    std::function<QFuture<Result<int>>()> probeLibrary;
    // The on-disk form of a path. Blocking; called on a worker.
    std::function<QString(const QString& path)> canonicalPath;
    // Adds one remux to the transcode queue; finishes on the UI thread.
    std::function<QFuture<Result<TranscodeJob, EnqueueError>>(const QString& path, const QString& label,
                                                              const TrackSurgeryPlan& plan,
                                                              const OriginalHandlingChoice& originals)>
        enqueueTrackSurgery;
    // Called with the number of files queued; the host shows its Queue tab.
    std::function<void(int queued)> queued = {};
};

// The "Tracks" tab of Shrink & Convert: keep rules for audio and subtitle
// languages applied to every library file with a track inventory, what each
// file would lose and free, and the queueing of the chosen files as
// stream-copy remuxes. The list is a tree: a file per top row, its path and
// tracks below it.
class TracksTab : public QWidget {
    Q_OBJECT
public:
    explicit TracksTab(TracksTabServices services, QWidget* parent = nullptr);

    // The files the list shows, in order (for the screen's own checks).
    QStringList shownPaths() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeRules(QWidget* parent);
    QWidget* makeResults();
    void load();
    void probe();
    void rulesChanged();
    void repaint();
    void repaintHeader();
    void fillList();
    void rowExpanded(const QModelIndex& index);
    void rowTicked(QStandardItem* item);
    void toggleSelectAll();
    void runSelected();
    void enqueueNext(std::shared_ptr<std::vector<int>> pending, std::shared_ptr<int> queuedCount,
                     std::shared_ptr<QStringList> failed);
    void dropUnselectable();

    TracksTabServices services_;
    TracksTabRules rules_;
    TracksView view_;
    bool deleteOriginals_ = false;
    std::vector<TrackSurgeryCandidate> rows_;
    QSet<QString> selection_;
    QHash<QString, QString> displayPaths_;
    QSet<QString> expanded_;
    bool loaded_ = false;
    bool loading_ = false;
    bool queueing_ = false;
    bool probing_ = false;
    bool filling_ = false;

    LanguagePicker* audioPicker_ = nullptr;
    LanguagePicker* subtitlePicker_ = nullptr;
    QStackedWidget* body_ = nullptr;
    ProgressRing* ring_ = nullptr;
    QPushButton* probeButton_ = nullptr;
    QLabel* lowSaving_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* run_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QComboBox* sort_ = nullptr;
    QCheckBox* showFlagOnly_ = nullptr;
    QCheckBox* showNothing_ = nullptr;
    QLabel* listEmpty_ = nullptr;
    QTreeView* list_ = nullptr;
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vlx
