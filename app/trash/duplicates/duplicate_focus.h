#pragma once

// The ways into the Duplicates page from the rest of the application: which
// files of the library are in a group of the last scan (so their rows can
// show a badge), the request that focuses the page on some files, and
// forgetting every group the user marked as intentional.

#include "app/trash/duplicates/duplicates_state.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

class SettingsStore;

// Every copy path of the groups, and every other path of the same file, to
// the number of copies in its group.
QHash<QString, int> duplicatePathIndex(const DuplicatesState& state);

struct DuplicateFocusRequest {
    QString label;  // "Showing the duplicates of <label>"
    QSet<QString> paths;

    bool operator==(const DuplicateFocusRequest&) const = default;
};

// The request waiting for the Duplicates page; none at start. A new request
// replaces one the page has not taken yet.
class DuplicateFocus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<DuplicateFocusRequest>& request() const { return request_; }
    void setRequest(std::optional<DuplicateFocusRequest> request);
    // The waiting request, leaving none.
    std::optional<DuplicateFocusRequest> take();

Q_SIGNALS:
    void changed();

private:
    std::optional<DuplicateFocusRequest> request_;
};

// Leaves the request for the page and, when `showPage` is set, shows it.
void openDuplicatesFor(DuplicateFocus& focus, const QString& label, const QStringList& paths,
                       const std::function<void()>& showPage);

// Forgets every group marked as intentional; false when the setting could
// not be removed.
bool clearDuplicateAcks(SettingsStore& settings);

}  // namespace vlx
