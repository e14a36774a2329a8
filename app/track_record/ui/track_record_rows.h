#pragma once

#include "app/track_record/track_record_view.h"
#include "app/track_record/ui/track_record_header.h"

#include <QSet>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QToolButton;

namespace vlx {

// One row of the Track Record list, entry or batch group. Taps, drags and the
// right click belong to the list; a row handles only its own checkbox (and a
// group its chevron). Selection is shown in place when it changes.
class TrackRecordRowWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void showSelection(const QSet<qint64>& selection) = 0;

    // The one height of every row.
    static int heightFor(const QWidget* context);

protected:
    // The row's fill, taken from the palette when painted, so a row made
    // before it joined the window shows the window's colours.
    enum class Tint { none, neutral, accent };
    void paintEvent(QPaintEvent* event) override;
    void setTint(Tint tint);

private:
    Tint tint_ = Tint::none;
};

// An entry: checkbox, folder, original and new name, time, source, type
// badge and, once undone, the green undo mark.
class TrackRecordEntryRowWidget : public TrackRecordRowWidget {
    Q_OBJECT
public:
    TrackRecordEntryRowWidget(const TrackRecordEntry& entry, bool inGroup, const TrackRecordColumnWidths& widths,
                              std::function<void()> onToggle, QWidget* parent = nullptr);
    void showSelection(const QSet<qint64>& selection) override;

private:
    qint64 id_;
    QCheckBox* check_;
};

// A batch group: three-state checkbox, chevron, title over folder, the first
// entry's time, source and badge, and how many are undone.
class TrackRecordGroupRowWidget : public TrackRecordRowWidget {
    Q_OBJECT
public:
    TrackRecordGroupRowWidget(const TrackRecordListRow& row, const TrackRecordColumnWidths& widths,
                              std::function<void()> onToggle, std::function<void()> onChevron,
                              QWidget* parent = nullptr);
    void showSelection(const QSet<qint64>& selection) override;

private:
    QSet<qint64> ids_;
    QCheckBox* check_;
};

}  // namespace vlx
