#include "app/ui_kit/database_carried_forward_notice.h"

#include "app/ui_kit/notices.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

DatabaseCarriedForwardNotice::DatabaseCarriedForwardNotice(std::optional<QString> marker, QWidget* child,
                                                           QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (marker) {
        auto* body = new QLabel(QStringLiteral("App settings and stored tokens do not migrate across bundle changes. "
                                               "You may need to reconnect your media servers and re-confirm your "
                                               "preferences in Settings."));
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        auto* holder = new QWidget(this);
        auto* margins = new QVBoxLayout(holder);
        margins->setContentsMargins(16, 12, 16, 0);
        bar_ = new NoticeBar(
            NoticeSpec{QStringLiteral("Your library database was carried forward from a previous install"), body,
                       NoticeSeverity::Warning, true, true},
            [holder] { holder->hide(); }, holder);
        margins->addWidget(bar_);
        column->addWidget(holder);
    }
    if (child) column->addWidget(child, 1);
}

bool DatabaseCarriedForwardNotice::isNoticeShown() const {
    return bar_ && bar_->parentWidget() && !bar_->parentWidget()->isHidden();
}

}  // namespace vlx
