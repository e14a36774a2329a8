#pragma once

#include <QString>

namespace vlx::platform {

// What the desktop's file manager can be asked to do. Paths are handed over as
// file:// URLs in argument lists or D-Bus messages, never through a shell, so a
// name that begins with "-" is never read as an option.
class FileManagerBackend {
public:
    virtual ~FileManagerBackend() = default;
    // Opens the item's folder with the item selected.
    virtual bool showItem(const QString& absolutePath) = 0;
    // Opens a folder in a new file-manager window, without waiting for it.
    virtual bool openFolder(const QString& absolutePath) = 0;
};

// The freedesktop file manager (org.freedesktop.FileManager1.ShowItems on the
// session bus), and xdg-open for a plain folder (from a system folder, see
// systemProgramPath; never found through PATH).
class DesktopFileManager final : public FileManagerBackend {
public:
    bool showItem(const QString& absolutePath) override;
    bool openFolder(const QString& absolutePath) override;
};

// Shows a file or folder in the file manager: the item itself when it exists,
// else its folder. True when the file manager was asked to show something.
// Never throws.
bool revealInFileManager(const QString& path, FileManagerBackend& backend);
bool revealInFileManager(const QString& path);

}  // namespace vlx::platform
