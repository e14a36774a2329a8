#pragma once

#include "app/ui_kit/anchored_flyout.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

namespace vlx {

class AppComboBox;

// One filter a list screen offers. It is active while its value differs from
// its default, the value that means "no filtering".
struct FilterField {
    QString label;  // the filter's name as the screen knows it ("match status")
    QString value;
    QStringList options;
    std::function<void(const QString&)> onChange;
    QString defaultValue = QStringLiteral("All");

    bool isActive() const { return value != defaultValue; }
};

// The screen's filters as they stand now. The filter menu asks again after
// every change it makes, so it always shows what the screen holds.
using FilterFieldsSource = std::function<QList<FilterField>()>;

// A filter's name as the menu shows it: the first character in upper case,
// unless the whole name is in upper case already ("HDR").
QString filterDisplayLabel(const QString& label);
// "Filters (<n>)" with n active filters, or "Filters" with none.
QString filterButtonText(const QList<FilterField>& fields);
// "Filtering by <labels of the active filters>", or "Narrow what the list
// shows" with none active.
QString filterButtonTooltip(const QList<FilterField>& fields);

// The open filter menu: an anchored flyout that dims the window, with a panel
// 260 wide below the button holding a label and a drop-down per filter and
// "Clear filters".
class FilterFlyout : public AnchoredFlyout {
    Q_OBJECT
public:
    static constexpr double kWidth = 260;

    // `onFieldsChanged` runs after each re-reading of the fields.
    FilterFlyout(FilterFieldsSource fields, QWidget* anchor, std::function<void()> onFieldsChanged);

    QList<QLabel*> labels() const { return labels_; }
    QList<AppComboBox*> dropDowns() const { return dropDowns_; }
    QPushButton* clearButton() const { return clear_; }

    // Reads the fields again and shows their values.
    void refresh();

private:
    void rebuild(const QList<FilterField>& fields);
    void choose(qsizetype index, const QString& value);
    void clearAll();
    // Re-reads now and once more after the events already queued, so values a
    // screen sets a moment later show too.
    void refreshNowAndSoon();

    FilterFieldsSource fields_;
    std::function<void()> onFieldsChanged_;
    QList<QLabel*> labels_;
    QList<AppComboBox*> dropDowns_;
    QPushButton* clear_ = nullptr;
    // The labels and options the drop-downs were built for.
    QList<QPair<QString, QStringList>> shape_;
};

// The "Filters" button of a search-and-filter bar: a filter icon, the text
// and a small chevron, in the accent colour and semi-bold while any filter is
// active. A press opens the filter menu.
class FilterMenuButton : public QPushButton {
    Q_OBJECT
public:
    FilterMenuButton(FilterFieldsSource fields, const QString& key, QWidget* parent = nullptr);
    ~FilterMenuButton() override;

    // Reads the fields again (the screen changed them).
    void refresh();
    // The open menu, or null.
    FilterFlyout* flyout() const { return flyout_; }
    void openFlyout();
    QLabel* textLabel() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void restyle();

    FilterFieldsSource fields_;
    QLabel* icon_;
    QLabel* text_;
    QLabel* chevron_;
    bool active_ = false;
    QPointer<FilterFlyout> flyout_;
};

}  // namespace vlx
