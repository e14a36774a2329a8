#pragma once

#include "app/track_record/folder_rename/folder_rename_service.h"
#include "app/yard/folder_names/folder_name_check.h"

#include <QDateTime>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class LibraryDatabase;
enum class NoticeSeverity;

// What the folder-names view works with; the shell fills it. The notifier
// outlives the view.
struct FolderNamesViewServices {
    FolderSuggestionNotifier& notifier;
    std::shared_ptr<LibraryDatabase> database;
    // Shows the folder in the file manager; false when that failed.
    std::function<bool(const QString& path)> revealFolder;
    // Asks "Rename this folder?" with the given text; true for "Rename".
    std::function<bool(QWidget* parent, const QString& text)> confirmRename;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The media servers' rescan a rename waits for; none when empty.
    std::function<void()> afterRename = {};
};

// The "Folder names" tab of the Cleanup page: the folders a media server
// could confuse with another, the name proposed for each and why, with a
// one-step rename (recorded, with Undo), copy path and open folder. Rebuilds
// whenever the check's state changes; results of work it started are shown
// only while it is still on screen.
class FolderNamesView : public QWidget {
    Q_OBJECT
public:
    explicit FolderNamesView(FolderNamesViewServices services, QWidget* parent = nullptr);

private:
    void rebuild();
    void rebuildList();
    QWidget* makeRow(const FolderSuggestion& suggestion);
    QWidget* makeHintGroup(const std::vector<FolderSuggestion>& hints);
    void checkNow();
    void renameSuggested(const FolderSuggestion& suggestion);
    void showRenameResult(const FolderRenameResult& result, const QString& newName);
    void undo(const FolderRenameResult& done);
    void openFolder(const QString& path);
    void notice(NoticeSeverity severity, const QString& title, const QString& text);

    FolderNamesViewServices services_;
    QString searchKey_;
    QSet<QString> renaming_;
    bool hintsOpen_ = false;
    QLabel* summary_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* check_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
};

// The "Rename this folder?" question of the folder-names view.
bool askToRenameFolder(QWidget* parent, const QString& text);

}  // namespace vlx
