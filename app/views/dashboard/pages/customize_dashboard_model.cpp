#include "app/views/dashboard/pages/customize_dashboard_model.h"

#include "app/views/dashboard/layout_exchange/layout_document.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"

#include <algorithm>

namespace vlx {

namespace {

std::optional<QString> configText(const DashboardCard& card, const char* key) {
    if (!card.config.is_object()) return std::nullopt;
    auto it = card.config.find(key);
    if (it == card.config.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The config key that names what a custom card shows.
const char* kindKeyOf(const QString& cardType) {
    if (cardType == QLatin1String("stat")) return "statKind";
    if (cardType == QLatin1String("topN") || cardType == QLatin1String("chart") ||
        cardType == QLatin1String("chipCloud")) {
        return "source";
    }
    return nullptr;
}

const DashboardPage& emptyPage() {
    static const DashboardPage page;
    return page;
}

}  // namespace

QString cardLabel(const DashboardCard& card, const CardCatalogueLabel& catalogueLabel) {
    if (card.cardType == QLatin1String("sectionWidget")) {
        const std::optional<QString> sectionId = sectionIdOf(card);
        if (!sectionId) return card.id;
        if (std::optional<DashboardSection> section = dashboardSection(*sectionId)) return section->title;
        return *sectionId;
    }
    if (std::optional<QString> title = configText(card, "title"); title && !title->isEmpty()) return *title;
    const char* kindKey = kindKeyOf(card.cardType);
    const std::optional<QString> kind = kindKey ? configText(card, kindKey) : std::nullopt;
    if (!kind) return card.cardType;
    if (catalogueLabel) {
        if (std::optional<QString> label = catalogueLabel(card.cardType, *kind)) return *label;
    }
    return *kind;
}

QString deletePageQuestion(const DashboardPage& page) {
    const QString quoted = QLatin1Char('"') + page.name + QLatin1Char('"');
    const size_t n = page.cards.size();
    if (n == 0) return QStringLiteral("Remove the page %1 from your dashboard?").arg(quoted);
    return QStringLiteral("Remove the page %1 and its %2 card%3 from your dashboard? Built-in pages are not affected.")
        .arg(quoted)
        .arg(n)
        .arg(n == 1 ? QString() : QStringLiteral("s"));
}

CustomizeDashboardModel::CustomizeDashboardModel(const std::vector<DashboardPage>& pages,
                                                 const std::optional<QString>& activePageId) {
    pages_.reserve(pages.size());
    for (const DashboardPage& page : pages) pages_.push_back(copyPage(page));
    if (activePageId)
        selectedPageId_ = *activePageId;
    else if (!pages_.empty())
        selectedPageId_ = pages_.front().id;
}

std::optional<size_t> CustomizeDashboardModel::selectedIndex() const {
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].id == selectedPageId_) return i;
    }
    if (pages_.empty()) return std::nullopt;
    return 0;
}

const DashboardPage& CustomizeDashboardModel::selectedPage() const {
    const std::optional<size_t> index = selectedIndex();
    return index ? pages_[*index] : emptyPage();
}

DashboardPage* CustomizeDashboardModel::selectedMutable() {
    const std::optional<size_t> index = selectedIndex();
    if (!index || pages_[*index].id.isEmpty()) return nullptr;
    return &pages_[*index];
}

std::vector<DashboardSection> CustomizeDashboardModel::availableSections() const {
    const QStringList placed = sectionIdsOf(selectedPage());
    std::vector<DashboardSection> available;
    for (const DashboardSection& section : dashboardSections()) {
        if (!placed.contains(section.id)) available.push_back(section);
    }
    return available;
}

void CustomizeDashboardModel::selectPage(const QString& pageId) {
    selectedPageId_ = pageId;
}

void CustomizeDashboardModel::addPage() {
    DashboardPage page;
    page.id = nextPageId(pages_);
    page.name = QStringLiteral("New page %1").arg(pages_.size() + 1);
    pages_.push_back(page);
    selectedPageId_ = page.id;
}

void CustomizeDashboardModel::renamePage(const QString& pageId, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return;
    for (DashboardPage& page : pages_) {
        if (page.id == pageId) page.name = trimmed;
    }
}

void CustomizeDashboardModel::deletePage(const QString& pageId) {
    const bool wasSelected = selectedPage().id == pageId;
    const auto removed = std::remove_if(pages_.begin(), pages_.end(),
                                        [&](const DashboardPage& p) { return p.id == pageId && !p.builtIn; });
    if (removed == pages_.end()) return;
    pages_.erase(removed, pages_.end());
    if (wasSelected && !pages_.empty()) selectedPageId_ = pages_.front().id;
}

void CustomizeDashboardModel::movePage(const QString& pageId, int step) {
    auto it = std::find_if(pages_.begin(), pages_.end(), [&](const DashboardPage& p) { return p.id == pageId; });
    if (it == pages_.end()) return;
    const auto from = std::distance(pages_.begin(), it);
    const auto to = from + step;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(pages_.size())) return;
    std::swap(pages_[static_cast<size_t>(from)], pages_[static_cast<size_t>(to)]);
}

void CustomizeDashboardModel::moveCard(int from, int to) {
    DashboardPage* page = selectedMutable();
    if (!page) return;
    const int count = static_cast<int>(page->cards.size());
    if (from < 0 || from >= count || to < 0 || to > count) return;
    const int at = from < to ? to - 1 : to;
    DashboardCard card = std::move(page->cards[static_cast<size_t>(from)]);
    page->cards.erase(page->cards.begin() + from);
    page->cards.insert(page->cards.begin() + at, std::move(card));
}

void CustomizeDashboardModel::removeCardAt(int row) {
    DashboardPage* page = selectedMutable();
    if (!page || row < 0 || row >= static_cast<int>(page->cards.size())) return;
    page->cards.erase(page->cards.begin() + row);
}

void CustomizeDashboardModel::appendCard(const DashboardCard& card) {
    if (DashboardPage* page = selectedMutable()) page->cards.push_back(card);
}

bool CustomizeDashboardModel::addSection(const QString& sectionId) {
    DashboardPage* page = selectedMutable();
    if (!page || sectionIdsOf(*page).contains(sectionId)) return false;
    page->cards.push_back(sectionCard(sectionId));
    return true;
}

void CustomizeDashboardModel::importPages(const std::vector<DashboardPage>& imported) {
    mergeImportedPages(pages_, imported);
}

}  // namespace vlx
