#pragma once

#include <QVariantMap>

#include <set>

namespace vlx::servers {

// Which saved servers the pipeline step "notify_servers" asks to rescan:
// every one, or only those chosen. The chosen ids are kept while "every
// server" is on, so switching back shows them again.
struct NotifyServersSelection {
    bool notifyAll = true;
    std::set<qint64> selectedIds;
    bool operator==(const NotifyServersSelection&) const = default;
};

// The selection of the step's settings: "serverIds" as a non-empty list
// chooses those servers (entries that are not whole numbers are left out);
// anything else means every server.
NotifyServersSelection notifySelectionFromSettings(const QVariantMap& settings);

// The step's settings for a selection: "serverIds" with the chosen ids in
// ascending order, or an empty map (every server) when every server is on
// or none is chosen.
QVariantMap notifySettingsFor(const NotifyServersSelection& selection);

}  // namespace vlx::servers
