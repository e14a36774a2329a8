#pragma once

#include "app/safety/updates/update_service.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace vlx {
class AppComboBox;
class ProgressRing;
}  // namespace vlx

namespace vlx::updates {

// The About page's updates card: the state of the update service, "Check
// for updates", the channel, for a verified download where it lies and
// "Skip this version", and while a newer version is skipped the card that
// offers it again ("Install", "Not now").
class UpdatesCard : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesCard(UpdateService& service, QWidget* parent = nullptr);

private:
    void showState(const UpdateState& state);
    void chooseChannel(UpdateChannel chosen);
    QWidget* skippedCard();

    UpdateService& service_;
    UpdateChannel selected_;  // the channel the list shows
    QLabel* status_;
    ProgressRing* ring_;  // beside "Check for updates" while a check runs
    QLabel* advice_;
    QPushButton* check_;
    QPushButton* showFolder_;
    QPushButton* skip_;
    AppComboBox* channel_;
    QLabel* betaNote_;
};

}  // namespace vlx::updates
