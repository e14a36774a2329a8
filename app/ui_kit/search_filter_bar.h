#pragma once

#include "app/ui_kit/filter_menu.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace vlx {

class WrappingRowLayout;

// The bar above a searchable list: a search box 180 wide with its hint, the
// "Filters" button when the screen offers at least one filter, and the
// screen's own action widgets, 6 apart and wrapping onto further lines when
// narrow; then, 4 below, the screen's own line when it has one.
class SearchFilterBar : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString hint;
        std::function<void(const QString&)> onSearchChanged;
        FilterFieldsSource filters;  // none, or a source without fields: no button
        QString filterButtonKey = QStringLiteral("filter-menu-button");
        QList<QWidget*> actions;     // taken over by the bar
        QWidget* lineUnder = nullptr;  // none, or taken over by the bar
        Qt::Alignment lineUnderAlignment = {};
    };

    explicit SearchFilterBar(Config config, QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return search_; }
    // Null while the screen offers no filter.
    FilterMenuButton* filterButton() const { return filterButton_; }
    // Reads the filters again: the button appears, goes or shows new counts.
    void refreshFilters();

private:
    void restyle();

    Config config_;
    WrappingRowLayout* row_;
    QLineEdit* search_;
    FilterMenuButton* filterButton_ = nullptr;
};

}  // namespace vlx
