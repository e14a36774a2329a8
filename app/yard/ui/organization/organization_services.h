#pragma once

#include "app/core/guarded_continuation.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vlx {

class ComplianceState;
class LibraryDatabase;

// What the Organization page works with; the shell fills it. Each reference
// outlives the page.
struct OrganizationServices {
    LibraryDatabase& database;
    ComplianceState& compliance;
    BackgroundRunner runInBackground;
    // Publishes the cached naming-check result while none is published.
    std::function<QFuture<void>()> loadCachedComplianceIfEmpty;
    // The path keys of the files whose names are no longer reported. Blocking.
    std::function<QSet<QString>()> ignoredFileKeys;
    // Puts files on the ignore list, or takes them off it. Blocking.
    std::function<void(const QStringList& paths)> ignoreFiles;
    std::function<void(const QStringList& paths)> stopIgnoringFiles;
    // Organises the library files that sit directly in `folder`, or says there
    // are none; `afterwards` runs once that is over and the page may reload.
    std::function<void(QWidget* from, const QString& folder, std::function<void()> afterwards)> organiseFolder;
    // The "File integrity" tab's view of the files that will not open.
    std::function<QWidget*()> makeFileIntegrityView;
    // Shows the home page of that name; false when the shell has none.
    std::function<bool(const QString& page)> openPage;
    // Sends the files of the naming issues to the Switching Yard and tells
    // `from` how many came in.
    std::function<void(QWidget* from, const QStringList& paths)> sendToSwitchingYard;
};

}  // namespace vlx
