#pragma once

#include <QMainWindow>

namespace vlx::runner {

// The single top-level window of the program. It is created hidden with its
// title, origin and size in logical pixels; the application fills it.
class HostWindow : public QMainWindow {
public:
    HostWindow(const QString& title, QPoint origin, QSize size);
};

}  // namespace vlx::runner
