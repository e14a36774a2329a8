#pragma once

#include "app/identify/metadata/missing_episode_texts.h"
#include "app/identify/metadata/missing_episodes_view_state.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace vlx {

// The height of one row of a season list, and the most the list grows to
// before it scrolls, as design lengths.
inline constexpr double kSeasonListRowHeight = 26;
inline constexpr double kSeasonListMaxHeight = 360;

// One series of the missing-episodes view: poster, missing count, name and
// counts; when open, the refresh button and its seasons with their episodes.
class MissingSeriesCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggleExpanded;
        std::function<void()> refresh;
        std::function<void(int season)> toggleSeason;
    };

    // `poster` is null while none is known.
    MissingSeriesCard(const MissingEpisodesViewState::SeriesRows& series,
                      const std::optional<SeriesNamesByTvdbId>& names, const QImage& poster, Actions actions,
                      QWidget* parent = nullptr);

    const QString& seriesKey() const { return seriesKey_; }
    // Shows the series' poster in place of the television icon.
    void setPoster(const QImage& poster);

    // Null while the card is closed or its series is being refreshed.
    QAbstractButton* refreshButton() const { return refresh_; }
    // Null while the card is closed.
    QScrollArea* seasonList() const { return seasons_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* seasonRows(const MissingEpisodesViewState::SeriesRows& series,
                        const std::optional<SeriesNamesByTvdbId>& names);

    void showPoster();

    QString seriesKey_;
    Actions actions_;
    QLabel* posterLabel_ = nullptr;
    QImage poster_;
    // The rows of the season list, sized with the window's scale.
    std::vector<QWidget*> listRows_;
    QAbstractButton* refresh_ = nullptr;
    QScrollArea* seasons_ = nullptr;
};

// A series that could not be compared: its name and file count, and why.
QWidget* missingSeriesFailureRow(const SeriesCheckSummary& check, bool offline,
                                 const std::optional<SeriesNamesByTvdbId>& names);

}  // namespace vlx
