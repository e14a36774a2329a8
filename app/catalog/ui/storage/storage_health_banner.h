#pragma once

#include "app/catalog/storage/folder_check_result.h"
#include "app/ui_kit/painted_panel.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class StorageHealthController;

// What the banner asks of its surroundings.
// Either left empty shows its button disabled with the reason
// (`OfferedAction`); the shell fills both (app/shell/ui/storage_health_notices.cpp).
struct StorageBannerActions {
    // "Manage folders": the settings at "storageBackups" or "library".
    std::function<void(QWidget* parent, const QString& category)> manageFolders;
    // True when the user answers "It's meant to be empty".
    std::function<bool(QWidget* parent, const FolderCheckResult& result)> confirmEmpty;
    // The standard dialog for `confirmEmpty`.
    static std::function<bool(QWidget* parent, const FolderCheckResult& result)> standardEmptyFolderQuestion();
};

// One folder that cannot be reached: its path, labels and advice, "It's meant
// to be empty" for an empty folder (disabled with the reason while
// `onMeantEmpty` is empty), and "Copy details".
class StorageIssueRow : public QWidget {
    Q_OBJECT
public:
    StorageIssueRow(const FolderCheckResult& result, std::function<void()> onMeantEmpty, QWidget* parent = nullptr);
};

// The warning "A folder can't be reached" with a row per folder, "Check
// again" and "Manage folders". Takes no space while every folder answers.
class StorageHealthBanner : public PaintedPanel {
    Q_OBJECT
public:
    StorageHealthBanner(StorageHealthController& controller, StorageBannerActions actions, QWidget* parent = nullptr);

private:
    void rebuild();
    void restyle();

    StorageHealthController& controller_;
    StorageBannerActions actions_;
    QLabel* title_;
    QLabel* text_;
    QVBoxLayout* rows_;
    QPushButton* checkAgain_;
    QPushButton* manage_;
};

}  // namespace vlx
