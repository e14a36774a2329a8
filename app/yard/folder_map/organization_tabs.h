#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace vlx {

inline constexpr int kFolderMapTab = 0;
inline constexpr int kNamingTab = 1;
inline constexpr int kFileIntegrityTab = 2;
inline constexpr int kOrganizeByTab = 3;

// The tabs of the Organization page in display order.
const std::vector<QString>& organizationTabLabels();

// The tab the Organization page shows, kept while the application runs so the
// page reopens on the tab last chosen; the folder map and the guide switch it
// too. UI thread only.
class OrganizationTabChoice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The chosen tab, or the folder map for a number no tab has.
    int shownTab() const;
    void choose(int tab);

Q_SIGNALS:
    void changed(int tab);

private:
    int chosen_ = kFolderMapTab;
};

}  // namespace vlx
