#include "app/views/ui/dashboard/export/show_info_notice.h"

#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

QPointer<NoticeBar> showInfoNotice(QWidget* context, const QString& path, const QString& title) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* pathLabel = new QLabel(path, content);
    pathLabel->setTextFormat(Qt::PlainText);
    pathLabel->setWordWrap(true);
    pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* open = secondaryButton(QStringLiteral("Open folder"), content);
    // The file manager is asked over the session bus, which may be slow to
    // answer; the window does not wait for it.
    QObject::connect(open, &QPushButton::clicked, content,
                     [path] { (void)QtConcurrent::run([path] { (void)platform::revealInFileManager(path); }); });
    row->addWidget(pathLabel, 1);
    row->addWidget(open);

    NoticeSpec spec;
    spec.title = title;
    spec.content = content;
    spec.severity = NoticeSeverity::Success;
    spec.closable = true;
    return NoticeHost::of(context)->show(spec);
}

}  // namespace vlx
