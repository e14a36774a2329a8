#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QSlider;

namespace vlx {

// One feature's retention on the storage page: its label, the value as "<n>d"
// or "Never", a slider from 1 to 365 days and "Never auto-delete". It shows
// what its owner gives it and reports each change as a day count, or -1 for
// never (clearing the box reports 30).
class RetentionRow : public QWidget {
    Q_OBJECT
public:
    RetentionRow(const QString& label, int days, std::function<void(int days)> onChange, QWidget* parent = nullptr);

    void setDays(int days);
    int days() const { return days_; }
    QSlider* slider() const { return slider_; }
    QCheckBox* neverBox() const { return never_; }
    QLabel* valueLabel() const { return value_; }

private:
    void report(int days);

    int days_;
    std::function<void(int)> onChange_;
    QLabel* value_;
    QSlider* slider_;
    QCheckBox* never_;
};

}  // namespace vlx
