/*
 * Applies the title and the client area; setGeometry leaves the frame out.
 */
#include "runner/host_window.h"

namespace vlx::runner {

HostWindow::HostWindow(const QString& title, QPoint origin, QSize size) {
    setWindowTitle(title);
    setGeometry(QRect(origin, size));
}

}  // namespace vlx::runner
