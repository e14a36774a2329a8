#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace vlx {

// The licence agreement the user accepts before first-run setup: the text of
// "assets/AGREEMENT.md" with "Decline" and "I agree".
class AgreementScreen : public QWidget {
    Q_OBJECT
public:
    AgreementScreen(std::function<void()> accept, std::function<void()> decline, QWidget* parent = nullptr);

    QPushButton* agreeButton() const { return agree_; }
    QPushButton* declineButton() const { return decline_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* agree_;
    QPushButton* decline_;
};

}  // namespace vlx
