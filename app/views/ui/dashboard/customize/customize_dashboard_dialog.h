#pragma once

#include "app/views/dashboard/pages/customize_dashboard_model.h"
#include "app/views/dashboard/pages/dashboard_page.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vlx {

class Clock;
class DashboardPagesService;

// What the customize dialog needs of the dashboard and of the dialogs it opens.
struct CustomizeDashboardHooks {
    // Save: the dashboard takes the pages and the page to show, in one change.
    std::function<void(const std::vector<DashboardPage>& pages, const QString& activePageId)> applyPages;
    // After "Reset to defaults": the dashboard loads its pages again.
    std::function<void()> reloadPages;
    // The card editor: a new card for the selected page, or nothing. Empty:
    // "Add card…" stays disabled.
    std::function<std::optional<DashboardCard>(QWidget* parent)> addCard;
    // The catalogue labels of custom cards, for the cards list.
    CardCatalogueLabel catalogueLabel;

    // The questions the dialog asks; empty ones use the standard dialogs.
    std::function<std::optional<QString>(QWidget* parent, const QString& currentName)> askPageName;
    std::function<bool(QWidget* parent, const DashboardPage& page)> confirmDeletePage;
    std::function<std::optional<std::vector<DashboardPage>>(QWidget* parent)> importLayout;
    std::function<void(QWidget* parent, const std::vector<DashboardPage>& pages, const DashboardPage& selected)>
        exportLayout;
};

// Where the user arranges the dashboard's pages and their cards. It edits a
// private copy; Save hands the copy to the dashboard and stores it, Cancel
// drops it, and "Reset to defaults" brings back the built-in pages at once.
class CustomizeDashboardDialog : public QDialog {
    Q_OBJECT
public:
    CustomizeDashboardDialog(const std::vector<DashboardPage>& pages, const std::optional<QString>& activePageId,
                             DashboardPagesService& service, const Clock& clock, CustomizeDashboardHooks hooks,
                             QWidget* parent = nullptr);

    const CustomizeDashboardModel& model() const { return model_; }
    QListWidget* cardsList() const { return cards_; }
    QLabel* cardsHeading() const { return cardsHeading_; }
    QLabel* sectionsHeading() const { return sectionsHeading_; }

private:
    void renameSelectedPage();
    void deleteSelectedPage();
    void addSectionToPage(const QString& sectionId);
    void save();
    void resetToDefaults();
    void redraw();
    void redrawPages();
    void redrawCards();
    void redrawSections();
    QWidget* pageRow(const DashboardPage& page, bool selected);
    QWidget* cardRow(const DashboardCard& card, int row);
    void addCard();
    void importLayout();
    void exportLayout();

    CustomizeDashboardModel model_;
    DashboardPagesService& service_;
    const Clock& clock_;
    CustomizeDashboardHooks hooks_;
    QVBoxLayout* pageRows_;
    QLabel* cardsHeading_;
    QStackedWidget* cardsStack_;
    QListWidget* cards_;
    QLabel* customLine_;
    QPushButton* addCard_;
    QLabel* sectionsHeading_;
    QStackedWidget* sectionsStack_;
    QVBoxLayout* sectionRows_;
    bool redrawQueued_ = false;
};

// Opens the customize dialog over `parent` and returns when it has closed.
void openCustomizeDashboardDialog(QWidget* parent, const std::vector<DashboardPage>& pages,
                                  const std::optional<QString>& activePageId, DashboardPagesService& service,
                                  const Clock& clock, CustomizeDashboardHooks hooks);

}  // namespace vlx
