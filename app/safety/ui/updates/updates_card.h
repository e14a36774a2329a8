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
// for updates", the channel, and for a verified download where it lies and
// "Skip this version".
class UpdatesCard : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesCard(UpdateService& service, QWidget* parent = nullptr);

private:
    void showState(const UpdateState& state);
    void showCheckIcon();
    void chooseChannel(UpdateChannel chosen);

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

// While the user has skipped a version newer than the running one: offers
// it again ("Install" checks by hand, which clears the skip) or hides for
// this opening of the page ("Not now"). Takes no room otherwise.
class SkippedUpdateCard : public QWidget {
    Q_OBJECT
public:
    explicit SkippedUpdateCard(UpdateService& service, QWidget* parent = nullptr);

private:
    void install(const QString& version);

    UpdateService& service_;
};

}  // namespace vlx::updates
