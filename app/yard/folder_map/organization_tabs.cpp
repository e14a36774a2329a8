/*
 * Stores the chosen tab number as given and checks it against the labels only when it is read.
 */
#include "app/yard/folder_map/organization_tabs.h"

namespace vlx {

const std::vector<QString>& organizationTabLabels() {
    // A label's position is its tab number, so this order must match the k...Tab constants.
    static const std::vector<QString> labels = {QStringLiteral("Folder map"), QStringLiteral("Naming"),
                                                QStringLiteral("File integrity"), QStringLiteral("Organize by")};
    return labels;
}

int OrganizationTabChoice::shownTab() const {
    return chosen_ >= 0 && chosen_ < static_cast<int>(organizationTabLabels().size()) ? chosen_ : kFolderMapTab;
}

void OrganizationTabChoice::choose(int tab) {
    // Choosing the current tab again emits nothing.
    if (tab == chosen_) return;
    chosen_ = tab;
    Q_EMIT changed(tab);
}

}  // namespace vlx
