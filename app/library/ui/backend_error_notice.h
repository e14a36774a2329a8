#pragma once

#include "app/library/metadata/backend_error.h"

#include <QPointer>

class QWidget;

namespace vlx {

class NoticeBar;

// Shows a hosted-service error over `context`'s window as a warning notice
// for the notice's own time; with "Copy details for support" when it has
// something to copy.
QPointer<NoticeBar> showBackendErrorNotice(QWidget* context, const BackendErrorNotice& notice);

// showBackendError presented over `context`'s window; yields the bar shown.
QPointer<NoticeBar> showBackendErrorOver(QWidget* context, const BackendError& envelope);

}  // namespace vlx
