#pragma once

#include "app/views/dashboard/dashboard_sections.h"
#include "app/views/dashboard/pages/dashboard_page.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The label a custom card's catalogue gives the value `kindId` of card type
// `cardType`; nothing when the catalogue does not list it.
using CardCatalogueLabel = std::function<std::optional<QString>(const QString& cardType, const QString& kindId)>;

// How a card is named in the customize dialog's list: a section card by its
// section's title, a custom card by its own title, else by what it shows.
QString cardLabel(const DashboardCard& card, const CardCatalogueLabel& catalogueLabel);

// The question asked before a page is deleted.
QString deletePageQuestion(const DashboardPage& page);

// The customize dialog's private copy of the dashboard's pages and the page it
// has selected. Every edit changes only this copy; the dialog's Save hands it
// to the dashboard.
class CustomizeDashboardModel {
public:
    CustomizeDashboardModel(const std::vector<DashboardPage>& pages, const std::optional<QString>& activePageId);

    const std::vector<DashboardPage>& workingPages() const { return pages_; }
    const QString& selectedPageId() const { return selectedPageId_; }

    // The page the dialog shows: the selected one, else the first, else an
    // empty page (then `hasPage` is false and page actions are off).
    const DashboardPage& selectedPage() const;
    bool hasPage() const { return !selectedPage().id.isEmpty(); }

    // Registered sections not yet on the selected page, in registry order.
    std::vector<DashboardSection> availableSections() const;

    void selectPage(const QString& pageId);
    // Appends "New page <n>" and selects it.
    void addPage();
    // A blank (after trimming) name changes nothing.
    void renamePage(const QString& pageId, const QString& name);
    // Built-in pages stay. When the selected page goes, the first page is
    // selected.
    void deletePage(const QString& pageId);
    // Moves the page one place up (-1) or down (+1); nothing at either end.
    void movePage(const QString& pageId, int step);

    // A card dragged from row `from` and dropped before row `to` (counted
    // before it was taken out) of the selected page.
    void moveCard(int from, int to);
    // The card in row `row` of the selected page, and only that one: cards
    // brought in from elsewhere may share an id.
    void removeCardAt(int row);
    void appendCard(const DashboardCard& card);

    // Whether the section was added (false: it was already on the page).
    bool addSection(const QString& sectionId);

    void importPages(const std::vector<DashboardPage>& imported);

private:
    std::optional<size_t> selectedIndex() const;
    DashboardPage* selectedMutable();

    std::vector<DashboardPage> pages_;
    QString selectedPageId_;
};

}  // namespace vlx
