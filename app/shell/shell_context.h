#pragma once

#include "app/shell/coach_tips.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vlx {

class AppProviders;
class CoachTipController;
class FirstScreenGateState;
class HubPageIndex;
class LibraryRootIntake;
class PendingSubtitleManagerAction;
class ShellPageProvider;
class SubtitleOffsetLane;

// The shell's own shared state for the main window, beside the application's
// services: the first-screen gate's look-ups, the selected home-shell page and
// the Corvanta hub's page, the
// coach tips this build knows and their controller, and where the folders
// chosen in first-run setup go. Each object is made at its first read.
class ShellContext : public QObject {
    Q_OBJECT
public:
    explicit ShellContext(AppProviders& providers, QObject* parent = nullptr);
    ~ShellContext() override;

    AppProviders& providers() const { return providers_; }

    FirstScreenGateState& gate();
    ShellPageProvider& pages();
    // The page the Corvanta hub had open last, kept while the window lives.
    HubPageIndex& hubPage();
    // Features add their tips here before the controller's first read.
    CoachTipCatalogue& coachTips() { return catalogue_; }
    CoachTipController& coachTipController();
    // The library-roots service once one is wired in; until then the folders
    // wait in the settings for it.
    LibraryRootIntake& libraryRoots();
    void setLibraryRoots(std::unique_ptr<LibraryRootIntake> intake);

    // The one queue every subtitle offset is written through, whichever
    // screen asks, so no two applies overlap.
    SubtitleOffsetLane& subtitleOffsetLane();

    // What a screen hands the Subtitle Manager as it switches to it.
    PendingSubtitleManagerAction& subtitleManagerAction();

    // Fire and forget: tells the coach-tip controller an event happened.
    void showCoachTipFor(const QString& event);

    // Asks the home shell to show the Track Record, with the source and
    // change-type filters preset ("All" for none).
    void openTrackRecord(const QString& source = QStringLiteral("All"),
                         const QString& changeType = QStringLiteral("All"));

    // Asks the home shell to show the Corvanta settings with the library folders.
    void openLibraryFolders();

    // Asks the home shell to show the Support screen.
    void openSupport();

Q_SIGNALS:
    void trackRecordRequested(const QString& source, const QString& changeType);
    void libraryFoldersRequested();
    void supportRequested();

private:
    AppProviders& providers_;
    CoachTipCatalogue catalogue_;
    std::unique_ptr<FirstScreenGateState> gate_;
    std::unique_ptr<ShellPageProvider> pages_;
    std::unique_ptr<HubPageIndex> hubPage_;
    std::unique_ptr<CoachTipController> coachTips_;
    std::unique_ptr<LibraryRootIntake> roots_;
    std::unique_ptr<SubtitleOffsetLane> offsetLane_;
    std::unique_ptr<PendingSubtitleManagerAction> managerAction_;
};

}  // namespace vlx
