#pragma once

#include "app/rename/ui/track_record/track_record_screen_services.h"

#include <QWidget>

namespace vlx {

// "The Track Record": the recorded history of file and library changes, with
// its filters, search, sort, batch groups and selection, from which the user
// undoes, removes and exports entries and sets up automatic clearing. It
// stores nothing itself and rebuilds whenever the entries or the selection
// change.
class TrackRecordScreen : public QWidget {
    Q_OBJECT

public:
    explicit TrackRecordScreen(TrackRecordScreenServices services, TrackRecordScreenFilters initial = {},
                               QWidget* parent = nullptr);
    ~TrackRecordScreen() override;

Q_SIGNALS:
    // The header's Back button.
    void backRequested();
};

}  // namespace vlx
