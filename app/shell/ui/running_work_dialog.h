#pragma once

#include "app/shell/close_sequence.h"

#include <QDialog>

namespace vlx {

// "Something is still running": lists the running jobs and asks whether to
// keep working or close anyway. Accepted means "Close anyway".
class RunningWorkDialog : public QDialog {
    Q_OBJECT
public:
    explicit RunningWorkDialog(const RunningWorkQuestion& question, QWidget* parent = nullptr);
};

}  // namespace vlx
