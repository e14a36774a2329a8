#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;
class QSlider;

namespace vlx {

// One feature's retention on the storage page: its label, the value as "<n>d"
// or "Never", a slider from 1 to 365 days and "Never auto-delete". It shows
// what its owner gives it and reports each change as a day count, or -1 for
// never (clearing the box reports 30). A click on the value asks for a day
// count through `askDays`.
class RetentionRow : public QWidget {
    Q_OBJECT
public:
    RetentionRow(const QString& label, int days, std::function<void(int days)> onChange,
                 std::function<std::optional<int>(QWidget*)> askDays, QWidget* parent = nullptr);

    void setDays(int days);
    int days() const { return days_; }
    QSlider* slider() const { return slider_; }
    QCheckBox* neverBox() const { return never_; }
    QPushButton* valueButton() const { return value_; }

private:
    void report(int days);

    int days_;
    std::function<void(int)> onChange_;
    QPushButton* value_;
    QSlider* slider_;
    QCheckBox* never_;
};

}  // namespace vlx
