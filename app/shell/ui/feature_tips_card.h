#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vlx {

class CoachTipController;
class ProgressRing;

// The "Feature tips" card of the General settings: the switch that turns the
// one-time tips on or off, how many tips were dismissed, and "Reset shown
// tips" (asked first). Follows every change of the controller.
class FeatureTipsCard : public QWidget {
    Q_OBJECT
public:
    // Asks "Reset shown tips?"; true for "Reset". Tests answer themselves.
    using ConfirmReset = std::function<bool(QWidget* parent)>;

    FeatureTipsCard(CoachTipController& controller, ConfirmReset confirm = {}, QWidget* parent = nullptr);

    QCheckBox* enabledSwitch() const { return switch_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* resetButton() const { return reset_; }

    static QString statusText(int dismissed);

private:
    void refresh();
    void resetShownTips();

    CoachTipController& controller_;
    ConfirmReset confirm_;
    bool resetting_ = false;
    QCheckBox* switch_;
    QLabel* status_;
    QPushButton* reset_;
    ProgressRing* ring_;
};

// The "Reset shown tips?" question.
bool confirmResetShownTips(QWidget* parent);

}  // namespace vlx
