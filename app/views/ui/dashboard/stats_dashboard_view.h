#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/views/dashboard/dashboard_figures.h"
#include "app/views/dashboard/dashboard_memo.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/pages/dashboard_page.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace vlx {

// The "Dashboard" page: the library's statistics on the user's dashboard
// pages. It shows a progress ring until the first figures arrive, an error
// with "Retry" when they cannot be computed, and otherwise the page tabs, a
// notice for an empty library and the cards of the active page. Cards are
// drawn one per turn of the event loop, so no drawing holds the UI thread for
// a whole page: a change of what the page is laid out from (the pages, the
// collapsed set, the theme, loading or failing) builds a new page off screen
// and shows it once complete; an arrival of the summary, the snapshots, a
// row list or the naming result draws again only the cards that read it.
class StatsDashboardView : public QWidget {
    Q_OBJECT
public:
    explicit StatsDashboardView(DashboardServices services, QWidget* parent = nullptr);
    ~StatsDashboardView() override;

    const std::vector<DashboardPage>& pages() const { return pages_; }
    const std::optional<QString>& activePageId() const { return activePageId_; }
    const QStringList& collapsedSections() const { return collapsed_; }
    // The episode and film lists drawn from (empty until their first load).
    const EpisodeRows& episodeRows() const { return episodes_; }
    const FilmRows& filmRows() const { return films_; }

    bool isSectionCollapsed(const QString& sectionId) const;
    void toggleSectionCollapsed(const QString& sectionId);
    void selectDashboardPage(const QString& pageId);
    // Reads the pages and the page last shown again (after customizing).
    void reloadPages();
    // The customize dialog over the current pages; Save shows its pages here.
    void openCustomize();
    // Shows a page list and the page to draw (the first page when no page
    // has that id).
    void showPages(std::vector<DashboardPage> pages, std::optional<QString> activePageId);
    void retryStatsLoad();

Q_SIGNALS:
    // After every drawing, for anyone following what is shown.
    void redrawn();
    // The first time the view is on screen.
    void firstShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One card of a page: its place in the column (hidden while the card
    // draws nothing) and what it is drawn from. A new drawing waits hidden in
    // the place until a later turn shows it instead of the old one.
    struct DrawnCard {
        DashboardCard card;
        DashboardInputs reads;
        QWidget* place = nullptr;
        QWidget* drawn = nullptr;
        QWidget* built = nullptr;
        bool awaitsShow = false;
        bool stale = false;
    };
    enum class Shown { nothing, loading, error, dashboard };
    struct DrawnPage {
        QWidget* widget = nullptr;
        Shown kind = Shown::nothing;
        QScrollArea* scroll = nullptr;
        QWidget* emptyNotice = nullptr;
        std::vector<DrawnCard> cards;
    };

    void startLoads();
    void followLibraryRows();
    // The whole page again, for a change of what it is laid out from.
    void scheduleRedraw();
    // The cards that read any of `changed`.
    void scheduleRedrawOf(DashboardInputs changed);
    void queueRedraw();
    void redraw();
    Shown shownNext() const;
    // A new page of that kind: the ring and the error are shown at once, a
    // dashboard is built off screen card by card and shown once complete.
    void startPage(Shown next);
    void showPage(DrawnPage page);
    // Builds the first stale card of `page` again; whether it built any.
    bool redrawNextStaleCard(DrawnPage& page);
    // Shows the cards built in the last turn in place of their old drawings;
    // whether there were any.
    bool showBuiltCards(DrawnPage& page);
    // Shows the card if it was built in the last turn; whether it was.
    bool showBuiltCard(DrawnCard& drawn);
    DashboardFigures currentFigures();
    DashboardSectionContext sectionContext(const DashboardFigures& figures);
    DrawnPage dashboardSkeleton();
    void drawCard(DrawnCard& drawn, DashboardSectionContext& context);

    DashboardServices services_;
    std::vector<DashboardPage> pages_;
    std::optional<QString> activePageId_;
    QStringList collapsed_;
    EpisodeRows episodes_ = std::make_shared<const std::vector<DashboardEpisode>>();
    FilmRows films_ = std::make_shared<const std::vector<DashboardFilm>>();
    // Episode lists handed out so far; the figures of an older one are dropped.
    quint64 episodeDeliveries_ = 0;
    DashboardMemo memo_;
    DashboardSectionStates states_;
    QVBoxLayout* root_;
    DrawnPage shown_;
    // The dashboard being built while the page before it stays on screen.
    std::optional<DrawnPage> building_;
    // A drawing waits until the events of the last one (its layout, show and
    // paint) are done, so those never join the next card's drawing in one
    // stretch of the UI thread; a card's show waits the same for its build.
    QTimer redrawTimer_;
    bool redrawPending_ = false;
    // A built page was shown in the last turn with the view's updates off.
    bool pageShownUnpainted_ = false;
    bool wholePending_ = false;
    DashboardInputs changedInputs_;
    bool everShown_ = false;
    // The palette the sections were drawn with: charts, tints and legends
    // take their colours when built, so a new theme draws them again.
    std::optional<AppPalette> drawnPalette_;
};

}  // namespace vlx
