#pragma once

#include <QWidget>

#include <map>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vlx {

namespace support {
class SupportButton;
}

class AppProviders;
class CorvantaHub;
class CorvantaSettingsPage;
class EmptyLibraryView;
class ShellContext;
class ShellPageRegistry;

// A Processing chip over a job list of its own (the Processing Center's jobs
// and the areas' live entries), which lives as long as the chip.
QWidget* makeProcessingChip(AppProviders& providers);

// The home shell: a title bar with Library roots, Support, Help and Settings, the
// navigation pane with Home and every page this build registers (grouped
// under their headings), and the selected page. The selection lives in the
// shell's page provider, so any screen can switch pages. "Library roots"
// opens the Corvanta settings page in the page's place until its "Back" or a
// navigation entry closes it, and the home card "Corvanta Storage" opens the
// Corvanta hub the same way. Reports `dashboardOpened` after its first frame.
class AppShell : public QWidget {
    Q_OBJECT
public:
    AppShell(ShellContext& shell, const ShellPageRegistry& pages, QWidget* parent = nullptr);
    ~AppShell() override;

    QPushButton* settingsButton() const { return settings_; }
    QPushButton* helpButton() const { return help_; }
    QPushButton* libraryRootsButton() const { return libraryRoots_; }
    support::SupportButton* supportButton() const { return support_; }
    EmptyLibraryView* emptyLibraryView() const { return emptyLibrary_; }
    // The open Corvanta settings page, if any.
    CorvantaSettingsPage* corvantaSettingsPage() const { return corvanta_; }
    void openCorvantaSettings();
    void closeCorvantaSettings();
    // "Corvanta Storage", opened by its home card in the page's place until
    // its Back or a navigation entry closes it; the Corvanta settings page
    // opens over it and goes back to it.
    CorvantaHub* corvantaHub() const { return hub_; }
    void openCorvantaHub();
    void closeCorvantaHub();
    // Shows "The Track Record" in the page's place until its Back or a
    // navigation entry closes it; a second request starts it afresh with the
    // new filters.
    void openTrackRecord(const QString& source, const QString& changeType);
    void closeTrackRecord();
    QWidget* trackRecordScreen() const { return trackRecord_; }
    // The Support screen in the page's place until its Back or a navigation
    // entry closes it; closing it recounts the badge from the ticket cache.
    void openSupport();
    void closeSupport();
    QWidget* supportScreen() const { return supportScreen_; }
    QWidget* currentPage() const;
    // The navigation entries, in order; the first is Home.
    QList<QPushButton*> navigationEntries() const;

protected:
    void showEvent(QShowEvent* event) override;
    // The window coming back to the front may recheck the storage.
    void changeEvent(QEvent* event) override;

private:
    QWidget* homeView();
    QWidget* homeToolCards();
    void buildNavigation(QVBoxLayout* pane);
    void showSelectedPage();
    // Closes the pages shown in a page's place.
    void closeStandIns();

    ShellContext& shell_;
    const ShellPageRegistry& registry_;
    QPushButton* settings_;
    QPushButton* help_;
    QPushButton* libraryRoots_;
    support::SupportButton* support_;
    CorvantaSettingsPage* corvanta_ = nullptr;
    CorvantaHub* hub_ = nullptr;
    // Hidden while the hub is shown.
    QWidget* titleBar_ = nullptr;
    QWidget* navigation_ = nullptr;
    QWidget* trackRecord_ = nullptr;
    QWidget* supportScreen_ = nullptr;
    QStackedWidget* content_;
    // Made by homeView(), which initialises home_.
    EmptyLibraryView* emptyLibrary_ = nullptr;
    QWidget* home_;
    std::map<int, QWidget*> pages_;
    std::map<int, QPushButton*> entries_;
    // The report of where the keyboard went; it reads entries_, so it ends
    // before they go (a dialog closed with its page moves the focus then).
    QMetaObject::Connection focusReport_;
    bool firstFrameReported_ = false;
};

}  // namespace vlx
