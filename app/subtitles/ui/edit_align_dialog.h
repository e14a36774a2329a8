#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/subtitles/files/review/edit_align_cues.h"
#include "app/subtitles/ui/editor_playback.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace vlx {

class EditAlignCueRow;
class LibraryDatabase;

// What the editor needs of the application.
struct EditAlignEnvironment {
    BackgroundRunner runInBackground;
    std::shared_ptr<LibraryDatabase> database;
    EditorPlaybackFactory playback;
    // The ffmpeg that measures silences; none: Fix common problems goes on
    // without them.
    std::function<std::optional<QString>()> ffmpeg;
    // Runs `fire` after `delay` while `context` lives; tests fire by hand.
    std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire)> schedule;
};

// The Edit & align editor of one review item: the video with the cue under
// the playhead over it, every cue with editable times and text, one alignment
// offset for all, reading-speed fits, Fix common problems, and saving the
// result into the review item as SRT, optionally approving it. Nothing is
// written beside the video by the editor itself.
class EditAlignDialog : public QDialog {
    Q_OBJECT
public:
    EditAlignDialog(const SubtitleReviewItem& item, EditAlignEnvironment environment, QWidget* parent = nullptr);
    ~EditAlignDialog() override;

    // True after "Save & approve", false after "Save changes", none after
    // "Cancel" or any other close.
    std::optional<bool> editResult() const { return result_; }
    // The review item as the dialog last saved it (as opened before a save),
    // so whoever opens the next dialog on it starts from the saved cues.
    const SubtitleReviewItem& item() const { return item_; }

    const std::vector<EditorCue>& cues() const { return cues_; }
    double alignmentOffset() const { return offset_; }
    int activeIndex() const { return activeIndex_; }
    int revision() const { return revision_; }
    bool isBusy() const { return busy_; }
    bool isFollowing() const { return following_; }
    // While the list scrolls to the cue by itself, which does not end following.
    bool isScrollingToCue() const { return ownScroll_; }

    void setAlignmentOffset(double offset);
    void fixCommonProblems();

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void buildLayout(const QString& title);
    void buildRowsFrom(std::size_t first);
    void rebuildRows();
    EditAlignCueRow* rowOf(int rowKey) const;
    std::optional<std::size_t> indexOf(int rowKey) const;
    void rewriteTimes();
    void edited();
    void evaluateActiveCue();
    void showActiveText();
    void scrollToCue(int index);
    void revealRow(EditAlignCueRow* row, bool animated);
    bool rowPartlyVisible(int index) const;
    void setFollowing(bool following);
    void setBusy(bool busy);
    void updateEnabled();
    void jumpTo(int rowKey);
    void save(bool approve);
    void applyCleaning(const std::vector<SilenceSpan>& silences);
    void hidePlayerSubtitles(int step);

    SubtitleReviewItem item_;
    EditAlignEnvironment environment_;
    std::vector<EditorCue> cues_;
    bool maySave_ = true;
    int nextRowKey_ = 0;
    double offset_ = 0;
    bool busy_ = false;
    bool following_ = true;
    bool ownScroll_ = false;
    int activeIndex_ = -1;
    int revision_ = 0;
    qint64 positionMicroseconds_ = 0;
    std::optional<bool> result_;

    std::unique_ptr<EditorPlayback> playback_;
    QLabel* activeText_ = nullptr;
    QSlider* slider_ = nullptr;
    QLineEdit* offsetField_ = nullptr;
    QList<QPushButton*> nudges_;
    QLabel* countLabel_ = nullptr;
    QPushButton* followToggle_ = nullptr;
    QPushButton* fixButton_ = nullptr;
    QPushButton* fitAllButton_ = nullptr;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* noCues_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* saveChanges_ = nullptr;
    QPushButton* saveApprove_ = nullptr;
    QHash<int, EditAlignCueRow*> rows_;
    // Last: it goes first, so nothing returns to a dialog half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
