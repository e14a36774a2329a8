#include "app/shell/ui/coach_tip_host.h"

#include "app/shell/coach_tip_controller.h"
#include "app/ui_kit/feature_views.h"

#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {
namespace {

QHash<QString, QPointer<CoachTipAnchor>>& anchorRegistry() {
    static QHash<QString, QPointer<CoachTipAnchor>> registry;
    return registry;
}

}  // namespace

CoachTipAnchor::CoachTipAnchor(const QString& tipId, QWidget* child, QWidget* parent) : QWidget(parent), tipId_(tipId) {
    setObjectName(QStringLiteral("CoachTipAnchor:") + tipId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
    anchorRegistry().insert(tipId, this);
}

CoachTipAnchor::~CoachTipAnchor() {
    auto& registry = anchorRegistry();
    const auto found = registry.find(tipId_);
    if (found != registry.end() && (found.value() == this || found.value().isNull())) registry.erase(found);
}

QWidget* CoachTipAnchor::find(const QString& tipId) {
    return anchorRegistry().value(tipId).data();
}

CoachTipAnchor* anchorInPlace(const QString& tipId, QWidget* control) {
    QWidget* parent = control->parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    if (!layout) return nullptr;
    auto* anchor = new CoachTipAnchor(tipId, nullptr, parent);
    if (!layout->replaceWidget(control, anchor)) {
        delete anchor;
        return nullptr;
    }
    anchor->layout()->addWidget(control);
    return anchor;
}

CoachTipHost::CoachTipHost(CoachTipController& controller, QWidget* over)
    : QWidget(over), controller_(controller), over_(over) {
    hide();
    over_->installEventFilter(this);
    connect(&controller_, &CoachTipController::changed, this, &CoachTipHost::refresh);
}

void CoachTipHost::setAllowed(bool allowed) {
    if (allowed_ == allowed) return;
    allowed_ = allowed;
    refresh();
}

void CoachTipHost::refresh() {
    const auto tip = allowed_ ? controller_.currentTip() : std::nullopt;
    const std::optional<QString> id = tip ? std::optional<QString>(tip->id) : std::nullopt;
    if (id == tipId_) return;
    delete card_;
    card_ = nullptr;
    tipId_ = id;
    if (!tip) {
        hide();
        return;
    }
    card_ = new CoachTipCard(
        tip->title, tip->text, [this, tipId = tip->id] { controller_.dismissTip(tipId); }, this);
    card_->setObjectName(QStringLiteral("coach-tip-") + tip->id);
    anchored_ = tip->anchored;
    place();
    show();
    raise();
    // The tip counts as shown once its first frame is up, if it is still there.
    QTimer::singleShot(0, this, [this, tipId = tip->id] {
        if (tipId_ == tipId && isVisible()) controller_.tipShown(tipId);
    });
}

void CoachTipHost::place() {
    if (!card_) return;
    card_->adjustSize();
    const QSize area = over_->size();
    QWidget* anchor = anchored_ ? CoachTipAnchor::find(*tipId_) : nullptr;
    if (anchor && anchor->isVisible() && !anchor->size().isEmpty()) {
        setGeometry(over_->rect());
        const QRectF rect(over_->mapFromGlobal(anchor->mapToGlobal(QPoint(0, 0))), anchor->size());
        card_->move(CoachTipCard::anchoredPosition(rect, QSizeF(area)).toPoint());
    } else {
        const QPoint corner = CoachTipCard::unanchoredPosition(area);
        setGeometry(QRect(corner, card_->size()));
        card_->move(0, 0);
    }
}

bool CoachTipHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == over_ && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vlx
