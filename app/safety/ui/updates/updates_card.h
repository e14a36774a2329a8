#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vlx {
class AppComboBox;
}

namespace vlx::updates {

class UpdateService;
struct UpdateState;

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
    QWidget* skippedCard();

    UpdateService& service_;
    QLabel* status_;
    QLabel* advice_;
    QPushButton* check_;
    QPushButton* showFolder_;
    QPushButton* skip_;
    AppComboBox* channel_;
    QLabel* betaNote_;
};

}  // namespace vlx::updates
