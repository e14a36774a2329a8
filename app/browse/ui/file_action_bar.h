#pragma once

#include "app/browse/movies/file_actions.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QMenu;
class QToolButton;

namespace vlx {

class FileActionDispatcher;

// The quick actions of one library file, as its details page shows them: the
// five primary actions as buttons ("Subtitles" opens the subtitles menu), then
// "More" with the rest. An action that cannot be chosen is disabled and says
// why in its label and tooltip. The bar keeps no state: the page makes it again
// from the file as it is now.
class FileActionBar : public QWidget {
    Q_OBJECT
public:
    FileActionBar(const FileActionTarget& target, FileActionCallbacks callbacks, FileActionDispatcher& dispatcher,
                  QWidget* parent = nullptr);

    // The control of an action: its button, or for the actions under "More"
    // none (see moreMenu).
    QAbstractButton* buttonFor(FileAction action) const;
    QToolButton* moreButton() const { return more_; }
    QMenu* moreMenu() const;
    // The subtitles menu, while "Subtitles" is enabled.
    QMenu* subtitlesMenu() const;
    // Takes the callbacks of a row that changed when the bar would show the
    // same actions for the same file, so it stays (and the keyboard on it,
    // and an open menu); false when it must be made again.
    bool refreshFor(const FileActionTarget& target, FileActionCallbacks callbacks);

private:
    void restyle();

    FileActionTarget target_;
    FileActionCallbacks callbacks_;
    QPointer<FileActionDispatcher> dispatcher_;
    std::vector<std::pair<FileAction, QAbstractButton*>> buttons_;
    QToolButton* more_ = nullptr;
    QAction* deleteEntry_ = nullptr;
};

}  // namespace vlx
