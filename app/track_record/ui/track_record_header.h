#pragma once

#include "app/track_record/track_record_view.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QToolButton;

namespace vlx {

class AppComboBox;
class DateFilterButton;

// The widths that the column header and every row share, so that cells line
// up under their labels: the date, source and type columns have fixed widths,
// the three name columns share what is left.
struct TrackRecordColumnWidths {
    int inset = 12;  // left of the checkbox; rows inside a group use `groupInset`
    int groupInset = 40;
    int check = 28;  // the checkbox column
    int date = 130;
    int source = 120;
    int type = 104;
    int mark = 24;  // the undone mark
    static TrackRecordColumnWidths of(const QWidget* context);
};

// The column header of the Track Record list: a tap on a column's label sorts
// by it (the sort column in the accent colour with an arrow for its
// direction); under "Date changed" the from and to date filters, under
// "Source" and "Type" their drop-downs. Shows what the screen's filters hold.
class TrackRecordColumnHeader : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& sortKey)> sortBy;
        std::function<void(std::optional<QDate>)> setFrom;
        std::function<void(std::optional<QDate>)> setTo;
        std::function<void(const QString&)> setSource;
        std::function<void(const QString&)> setType;
    };

    TrackRecordColumnHeader(Actions actions, QWidget* parent = nullptr);

    void showFilters(const TrackRecordFilters& filters);

private:
    QWidget* column(const QString& sortKey, const QString& label, QWidget* below);
    void restyle();

    Actions actions_;
    QHash<QString, QToolButton*> sortButtons_;
    QString sortKey_;
    DateFilterButton* from_;
    DateFilterButton* to_;
    AppComboBox* source_;
    AppComboBox* type_;
    QList<QWidget*> fixedColumns_;
};

}  // namespace vlx
