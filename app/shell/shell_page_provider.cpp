/*
 * Keeps the selected home-shell page, announces real changes of it, and maps page positions to
 * navigation headings.
 */
#include "app/shell/shell_page_provider.h"

#include "app/shell/page_navigation.h"

namespace vlx {

// Positions 0 to 3 are Library, 4 to 8 Insights and 9 up Manage, so moving pages across these
// bounds means changing them here. kHome, being -1, also yields "Library".
QString shellPageGroup(int pageIndex) {
    if (pageIndex < 4) return QStringLiteral("Library");
    if (pageIndex < 9) return QStringLiteral("Insights");
    return QStringLiteral("Manage");
}

void ShellPageProvider::setSelectedPage(int index) {
    // Negative values become kHome before the comparison, so -5 while home is shown emits nothing.
    if (index < kHome) index = kHome;
    if (selected_ == index) return;
    // Stored before the signal, so a slot that reads selectedPage() sees the new page.
    selected_ = index;
    Q_EMIT changed(index);
}

bool ShellPageProvider::selectPageNamed(const QString& name) {
    const auto index = navigationIndexOfPage(name);
    if (!index) return false;
    setSelectedPage(*index);
    return true;
}

}  // namespace vlx
