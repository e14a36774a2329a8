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
// for updates", the channel, and for a verified download where it lies.
class UpdatesCard : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesCard(UpdateService& service, QWidget* parent = nullptr);

private:
    void show(const UpdateState& state);

    UpdateService& service_;
    QLabel* status_;
    QLabel* advice_;
    QPushButton* check_;
    QPushButton* showFolder_;
    AppComboBox* channel_;
};

}  // namespace vlx::updates
