#pragma once

#include "app/yard/ui/yard_screen_services.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vlx {

class SettingsStore;

// "Two ways to rename": what smart renaming and pipelines are each for, with
// a way into each. Leaving through any of its buttons stores that the user
// has seen it; a cancelled folder picker leaves everything as it was. The
// page adds the chosen folder, as it adds dropped ones.
class YardIntroduction : public QWidget {
    Q_OBJECT
public:
    // Asks for a folder; nothing when the user cancels.
    using FolderPicker = std::function<std::optional<QString>(QWidget* parent, const QString& title)>;

    YardIntroduction(const YardScreenServices& services, QWidget* parent);

    static bool isDismissed(const SettingsStore& settings);
    // Tests answer the picker themselves.
    void setFolderPicker(FolderPicker picker) { pickFolder_ = std::move(picker); }

Q_SIGNALS:
    // "Skip this page", or a folder was chosen (`folderChosen` follows).
    void dismissed();
    void folderChosen(const QString& folder);
    // "Open Pipelines".
    void pipelinesRequested();

private:
    void chooseFolder();
    void openPipelines();
    void skip();

    YardScreenServices services_;
    FolderPicker pickFolder_;
};

}  // namespace vlx
