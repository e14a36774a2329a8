#pragma once

#include "app/subtitles/verify/episode_fix.h"

#include <QDialog>

class QPushButton;

namespace vlx {

// "Rename to correct episode": the current name, the corrected one in bold
// and the change of numbers in the accent colour, with "Cancel" and the
// primary "Rename".
class EpisodeFixDialog : public QDialog {
    Q_OBJECT
public:
    EpisodeFixDialog(const EpisodeFixConfirmation& lines, QWidget* parent = nullptr);

    QPushButton* renameButton() const { return rename_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPushButton* rename_;
    QPushButton* cancel_;
};

// Shows the dialog; true only for "Rename". Closing it any other way is no.
bool askEpisodeFix(QWidget* parent, const EpisodeFixConfirmation& lines);

}  // namespace vlx
