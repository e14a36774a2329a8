#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class QToolButton;

namespace vlx {

// A small date filter: a one-line button that opens the date picker
// ("Select start date" for a "From" filter, else "Select end date") and, while
// a day is set, a close button "Clear this filter". The owner keeps the day
// and tells the button what to show.
class DateFilterButton : public QWidget {
    Q_OBJECT
public:
    DateFilterButton(const QString& key, std::function<void(QDate)> onPick, std::function<void()> onClear,
                     QWidget* parent = nullptr);

    void setShown(const QString& label, const QString& tooltip, bool clearable);

    QToolButton* button() const { return button_; }
    QToolButton* clearButton() const { return clear_; }

private:
    QToolButton* button_;
    QToolButton* clear_;
};

}  // namespace vlx
