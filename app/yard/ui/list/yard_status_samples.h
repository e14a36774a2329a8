#pragma once

#include "app/db/tables/yard_item_words.h"

#include <QString>
#include <QWidget>

namespace vlx {

// The Yard's status colours on sample rows, for places that show what the
// theme does to them (the appearance settings' preview).

// A status word on its badge: the status's text colour on its fill.
class YardStatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit YardStatusBadge(YardStatus status, QWidget* parent = nullptr);

    YardStatus status() const { return status_; }
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    YardStatus status_;
};

// One sample row: the status's accent mark, a file name and its badge; a
// selected tile has an accent border and a light accent fill.
class YardStatusTile : public QWidget {
    Q_OBJECT
public:
    YardStatusTile(const QString& name, YardStatus status, bool selected, QWidget* parent = nullptr);

    bool isSelectedSample() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    YardStatus status_;
    bool selected_;
};

// The bordered "Preview" block: three sample rows under "List items:" and
// three badges under "Status badges:". It follows the theme and accent.
QWidget* yardStatusPreview(QWidget* parent = nullptr);

}  // namespace vlx
