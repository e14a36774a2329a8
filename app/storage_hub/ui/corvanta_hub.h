#pragma once

#include "app/storage_hub/hub_opening_routine.h"
#include "app/storage_hub/hub_pages.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QButtonGroup;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class EmptyLibraryState;
class ProgressRing;

// A page of the hub's navigation, made by its feature when first opened.
struct CorvantaHubPage {
    int index = 0;  // its position among the sixteen (navigationIndexOfPage)
    QString name;
    QIcon icon;
    std::function<QWidget*()> create;
    // The count beside the entry: the feature follows it while `entry` lives
    // and calls `show` with every new count; the badge shows while it is 1 or
    // more. None: the entry has no badge.
    std::function<void(QWidget* entry, std::function<void(qint64 count)> show)> followBadge;
    HubBadgeStyle badgeStyle;
};

// What the shell hands the hub: the pages this build has, the banners above
// them, the state of the library's roots, and the work behind the command
// bar and the opening. An empty hook leaves its control out.
struct CorvantaHubParts {
    std::vector<CorvantaHubPage> pages;
    HubPageIndex* pageIndex = nullptr;
    // The roots (and whether first-run setup finished) decide the body.
    EmptyLibraryState* roots = nullptr;
    // Top to bottom above the open page; each hides itself while it has
    // nothing to say. Made once with the hub, which they may speak over.
    std::function<std::vector<QWidget*>(QWidget* hub)> banners;
    // "Your library is empty" with its "Add library root", for a library
    // without roots; its add flow reports over the hub, which stays shown
    // when the prompt gives way to the pane.
    std::function<QWidget*(QWidget* hub)> emptyLibraryPrompt;
    // The setup wizard, for a library without roots whose first-run setup
    // never finished; it gives way to the pane once a root exists.
    std::function<QWidget*(QWidget* hub)> setupWizard;
    std::function<void(QWidget* hub)> runSmartPurge;
    std::function<void()> openLibraryRoots;
    std::function<void()> openSettings;
    // The Processing chip of the header; none leaves it out.
    std::function<QWidget*()> processingChip;
    // Puts a coach tip's anchor around a control; none leaves it bare.
    std::function<QWidget*(const QString& tipId, QWidget* control)> anchorCoachTip;
    std::function<void()> back;
    // Once per opening, after the first frame.
    std::function<void()> signalOpened;
    // The media servers' health, refreshed 800 ms after opening and every
    // five minutes while the hub is open; none when the build has no servers.
    std::function<void()> refreshServerHealth;
    // The routine maintenance handed to the gate 800 ms after opening.
    std::function<std::vector<HubRoutineJob>()> routineJobs;
    std::function<void(std::vector<HubRoutineJob>)> handToGate;
};

// "Corvanta Storage": the library's pages in one navigation pane under Back
// and the title, with Smart Purge, the library roots and the Settings in the
// header, and the warnings about the whole library above the open page. A
// library without roots gets the empty-library prompt instead of the pane,
// and while the roots are still being read only a progress ring shows.
// Each opening starts the routine maintenance once the hub has been shown
// for 800 ms; closing it sooner starts none.
class CorvantaHub : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRoutineDelayMs = 800;
    static constexpr int kServerRefreshMs = 300'000;

    explicit CorvantaHub(CorvantaHubParts parts, QWidget* parent = nullptr);

    QPushButton* backButton() const { return back_; }
    QToolButton* smartPurgeButton() const { return smartPurge_; }
    QToolButton* libraryRootsButton() const { return libraryRoots_; }
    QToolButton* settingsButton() const { return settings_; }
    // The navigation entries by page position.
    const std::map<int, QPushButton*>& entries() const { return entries_; }
    // The open page, or none while the pane is not shown.
    QWidget* currentPage() const;
    int currentPageIndex() const { return current_; }
    void openPage(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* header();
    QWidget* navigationPane();
    QWidget* paneBody();
    void showBody();
    void startOpeningRoutine();
    // The page to show for the stored position: that page when this build
    // has it, else the Dashboard, else the first page there is.
    int pageFor(int stored) const;

    CorvantaHubParts parts_;
    QPushButton* back_;
    QToolButton* smartPurge_ = nullptr;
    QToolButton* libraryRoots_ = nullptr;
    QToolButton* settings_ = nullptr;
    QWidget* commandBar_;
    QStackedWidget* body_;
    QWidget* loading_;
    QWidget* pane_;
    QWidget* empty_;
    QWidget* wizard_;
    QStackedWidget* pages_;
    QButtonGroup* group_;
    std::map<int, QPushButton*> entries_;
    std::map<int, QWidget*> made_;
    int current_ = -1;
    QTimer* serverRefresh_;
    bool opened_ = false;
};

}  // namespace vlx
