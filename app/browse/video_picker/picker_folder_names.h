#pragma once

#include "app/core/guarded_continuation.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

// The name a show folder has on disk when it differs from the stored path's
// in letter case only; nothing otherwise, also when the folder cannot be
// resolved. Reads the disk: call it off the UI thread.
std::optional<QString> folderNameOnDisk(const QString& folder);

// Looks up the on-disk names of show folders for the video picker, one folder
// after another off the UI thread. Names found are handed back on the UI
// thread (lower-cased folder -> name) while the lookup exists; once it is
// gone (the dialog closed), the work stops before the next folder.
class PickerFolderNameLookup {
public:
    using Found = std::function<void(const QHash<QString, QString>& names)>;

    PickerFolderNameLookup(BackgroundRunner runner, Found onFound);

    void lookUp(const QStringList& folders);

private:
    QObject guard_;  // the deliveries end with this object
    BackgroundCalls calls_;
    Found onFound_;
};

}  // namespace vlx
