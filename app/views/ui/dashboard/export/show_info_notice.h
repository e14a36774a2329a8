#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace vlx {

class NoticeBar;

// A success notice over `context`'s window titled `title`, showing the path
// of a file just written, with the button "Open folder" that shows the file
// in the file manager, and a close control. Returns at once.
QPointer<NoticeBar> showInfoNotice(QWidget* context, const QString& path, const QString& title);

}  // namespace vlx
