#pragma once

#include "app/identify/metadata/missing_episode_texts.h"
#include "app/identify/metadata/missing_episodes_view_state.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vlx {

class LibraryDatabase;
class LookUpStatusBanner;
class ProxyHealthState;
class SettingsStore;

// What the page "Missing Episodes" needs from the application.
struct MissingEpisodesPageServices {
    MissingEpisodesViewState::Services state;
    // Read for the series' cached names, which the page follows.
    std::shared_ptr<LibraryDatabase> database;
    // Opens a web address in the user's browser; the desktop's by default.
    std::function<void(const QUrl&)> openUrl;
    // Finds the poster file of a show (its name and TheTVDB id); the cards
    // show a television icon until it is found, and always when this is empty.
    std::function<QFuture<std::optional<QString>>(const QString& showName, std::optional<qint64> tvdbId)>
        seriesPosterFile;
    // Read for the look-up banner, with the hosted client's health; no
    // banner without the settings.
    const SettingsStore* settings = nullptr;
    ProxyHealthState* lookUpHealth = nullptr;
};

// The page "Missing Episodes": the last report of missing episodes series by
// series, the series that could not be compared with the reason for each, and
// a scan of the whole library (which can be cancelled and whose failure is
// shown with its message).
class MissingEpisodesPage : public QWidget {
    Q_OBJECT
public:
    explicit MissingEpisodesPage(MissingEpisodesPageServices services, QWidget* parent = nullptr);
    ~MissingEpisodesPage() override;

    MissingEpisodesViewState& state() { return *state_; }
    QAbstractButton* scanButton() const;
    QAbstractButton* cancelButton() const;
    QCheckBox* upcomingSwitch() const { return upcoming_; }
    // The body, rebuilt whenever something shown changes.
    QWidget* body() const { return body_; }
    // "12 of 40 series" while a scan runs.
    QLabel* scanProgressLabel() const { return scanProgress_; }
    bool seriesNamesLoaded() const { return names_.has_value(); }

private:
    void rebuildHeader();
    void showScanProgress();
    void rebuildBody();
    void logShown(const QString& shown);
    QWidget* emptyBody();
    QWidget* nothingListedBody(const MissingEpisodeReport& report);
    QWidget* listedBody(const MissingEpisodeReport& report,
                        const std::vector<MissingEpisodesViewState::SeriesRows>& listed);
    QWidget* scanErrorRow(const QString& error);
    QWidget* creditLine();
    // The report's own offline line, none when the look-up banner already
    // says look-ups cannot run: one warning, not two.
    QWidget* offlineBanner(const MissingEpisodeReport& report);
    // Looks the series' poster up once and decodes it on a worker.
    void askForPoster(const QString& seriesKey, qint64 tvdbId);

    MissingEpisodesPageServices services_;
    std::unique_ptr<MissingEpisodesViewState> state_;
    std::optional<SeriesNamesByTvdbId> names_;
    QString lastShown_;
    QLabel* lastScan_ = nullptr;
    QCheckBox* upcoming_ = nullptr;
    QAbstractButton* scan_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
    QWidget* scanRing_ = nullptr;
    QLabel* scanProgress_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    LookUpStatusBanner* lookUpBanner_ = nullptr;
    QScrollArea* cards_ = nullptr;
    // Kept across rebuilds of the body: the list's scroll position and
    // whether the user opened the list of series that could not be checked.
    int cardsScroll_ = 0;
    bool failuresOpen_ = false;
    QHash<QString, QImage> posters_;
    QSet<QString> postersAsked_;
    // Last: it goes first, so no decoded poster reaches a page half gone.
    BackgroundCalls posterCalls_;
};

// The page as the home shell shows it.
QWidget* createMissingEpisodesPage(MissingEpisodesPageServices services, QWidget* parent = nullptr);

}  // namespace vlx
