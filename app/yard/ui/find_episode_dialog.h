#pragma once

#include "app/core/json_fields.h"
#include "app/yard/details/episode_choice.h"
#include "app/yard/ui/details/background_answer.h"

#include <QDialog>

#include "app/base/result.h"

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;

namespace vlx {

// The episodes of one season of a TheTVDB show, or the failure's text.
// Blocking: the screens call it off the UI thread.
using SeasonEpisodesLoader = std::function<Result<std::vector<SeasonEpisodeRecord>>(qint64 seriesId, int season)>;

// What Find episode needs of a Switching Yard item.
struct FindEpisodeItem {
    QString fileName;
    std::optional<qint64> tvdbId;  // the show's TheTVDB series id
    std::optional<int> season;     // the current guess
    std::optional<int> episode;
};

// Lists the episodes of one season of the item's show and gives back the one
// the user picks. The season opens on the item's own (else 1); every change
// of season or "Reload" loads the list again, and only the newest load may
// fill it, so a slow answer for a season no longer shown is dropped.
class FindEpisodeDialog : public QDialog {
    Q_OBJECT
public:
    // The loads run on `run` (the global thread pool without one).
    FindEpisodeDialog(FindEpisodeItem item, SeasonEpisodesLoader loader, BackgroundRunner run = {},
                      QWidget* parent = nullptr);

    std::optional<FindEpisodeResult> result() const { return result_; }
    int season() const { return season_; }
    std::optional<int> selectedEpisode() const { return selected_; }
    void reloadEpisodes();

private:
    void showList();
    void select(std::optional<int> episode);
    void finishWith(const FindEpisodeResult& result);
    QWidget* episodeRow(const SeasonEpisodeRecord& episode);

    FindEpisodeItem item_;
    SeasonEpisodesLoader loader_;
    BackgroundRunner run_;
    int season_ = 1;
    std::optional<std::vector<SeasonEpisodeRecord>> episodes_;
    bool loading_ = false;
    std::optional<QString> loadError_;
    std::optional<int> selected_;
    std::optional<FindEpisodeResult> result_;
    quint64 generation_ = 0;

    QSpinBox* seasonBox_;
    QStackedWidget* listArea_;
    QWidget* rows_ = nullptr;
    QPushButton* pick_;
};

}  // namespace vlx
