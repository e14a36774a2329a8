#pragma once

#include "app/identify/metadata/backend_error.h"

#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace vlx {

class NoticeBar;

// Shows a hosted-service error over `context`'s window as a warning notice
// for the notice's own time; with "Copy details for support" when it has
// something to copy.
QPointer<NoticeBar> showBackendErrorNotice(QWidget* context, const BackendErrorNotice& notice);

// showBackendError presented over `context`'s window; yields the bar shown.
// `shownOnScreen` is the sentence the screen itself shows about the same
// failure: when it is the notice's message, the notice leaves it out and
// keeps its title and support lines.
QPointer<NoticeBar> showBackendErrorOver(QWidget* context, const BackendError& envelope,
                                         const std::optional<QString>& shownOnScreen = std::nullopt);

}  // namespace vlx
