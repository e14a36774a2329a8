#pragma once

#include "app/browse/fix_match/fix_dialog_actions.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/library_episodes.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QLineEdit;
class QListWidget;

namespace vlx {

class LibraryDatabase;

// "Move to another show": a filter box over the candidate shows (in the
// caller's order); choosing one closes the dialog with it, "Cancel" with
// nothing.
class MoveToShowDialog : public QDialog {
    Q_OBJECT
public:
    explicit MoveToShowDialog(QStringList names, QWidget* parent = nullptr);

    std::optional<QString> chosenShow() const { return chosen_; }

private:
    void refill(const QString& filter);

    QStringList names_;
    QListWidget* list_ = nullptr;
    std::optional<QString> chosen_;
};

struct EpisodeMoveServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runInBackground;
    // Moves the file on disk and files the row under the other show; none:
    // the entry is offered disabled.
    MoveEpisodeToShow moveEpisodeToShow;
};

// An episode's "Move to another show…": reads the shows in other folders off
// the UI thread, says so when there is none, else asks for one, moves the
// file there off the UI thread and reports how it went. Each step goes on
// only while `page` is shown.
void runEpisodeMoveToShow(QWidget* page, const EpisodeMoveServices& services, const LibraryEpisode& episode);

}  // namespace vlx
