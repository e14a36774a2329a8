#pragma once

#include "app/catalog/roots/install_locations.h"
#include "app/core/guarded_continuation.h"

#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace vlx {

namespace platform {
class FileManagerBackend;
}

// The application's folders, read once on the runner's threads when the list is made
// ("Reading folders…" meanwhile): each with its label, its path as
// selectable monospace text and a button that opens it in the file manager
// (the folder that holds it, for a file).
class InstallLocationsPanel : public QWidget {
    Q_OBJECT
public:
    using Reader = std::function<std::vector<InstallLocation>()>;

    InstallLocationsPanel(Reader read, BackgroundRunner runInBackground, platform::FileManagerBackend& fileManager,
                          QWidget* parent = nullptr);

    bool isReading() const { return reading_ != nullptr; }

private:
    void showFolders(const std::vector<InstallLocation>& folders);
    QWidget* folderRow(const InstallLocation& folder);

    platform::FileManagerBackend& fileManager_;
    QVBoxLayout* rows_;
    QWidget* reading_;
    // Last: it goes first, so that nothing is delivered to a list half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
