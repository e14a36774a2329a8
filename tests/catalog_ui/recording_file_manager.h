#pragma once

#include "app/platform/file_manager.h"

#include <QStringList>

namespace vlx::test {

// Records what the file manager was asked to show or open, and says it could.
class RecordingFileManager final : public platform::FileManagerBackend {
public:
    bool showItem(const QString& path) override {
        shown << path;
        return true;
    }
    bool openFolder(const QString& path) override {
        opened << path;
        return true;
    }
    QStringList shown;
    QStringList opened;
};

}  // namespace vlx::test
