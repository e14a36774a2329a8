#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vlx {

// What the head of the Subtitle Manager's list of library items with
// subtitles shows.
struct SubtitleListHeaderState {
    int items = 0;
    int analyzed = 0;     // items with an analysis result
    int needSync = 0;     // items whose timing needs a fix
    std::optional<std::pair<int, int>> batch;  // done and total while a batch analysis runs
    bool ffmpegAvailable = false;
};

struct SubtitleListHeaderActions {
    std::function<void()> openTrackRecord;
    std::function<void()> analyzeAll;
    std::function<void()> applyAllFixes;
    // Once, after the first frame in which the list has items: the list
    // loads the saved analysis results of its items.
    std::function<void()> firstShownWithItems;
};

// The head of the list: with no items the two lines that say so; otherwise
// the counts, the batch progress and "Open Track Record", "Analyze all" and
// "Apply all fixes", each enabled as the state allows.
class SubtitleListHeader : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleListHeader(SubtitleListHeaderActions actions, QWidget* parent = nullptr);

    void setState(const SubtitleListHeaderState& state);

private:
    SubtitleListHeaderActions actions_;
    bool loadedOnce_ = false;
    QWidget* empty_;
    QWidget* row_;
    QLabel* count_;
    QLabel* analyzed_;
    QLabel* needSync_;
    QLabel* progress_;
    QWidget* ring_;
    QPushButton* trackRecord_;
    QPushButton* analyzeAll_;
    QPushButton* applyAll_;
};

}  // namespace vlx
