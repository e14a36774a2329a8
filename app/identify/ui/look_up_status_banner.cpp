/*
 * Keeps one warning line in step with whether look-ups can run. Its triggers (a health change, a
 * change of focus window, the parent being shown) all end in refresh(), which reads the status
 * afresh, shows or hides the panel and emits statusChanged() only when the wording differs.
 * Colours and icon are set apart from that, in restyle().
 */
#include "app/identify/ui/look_up_status_banner.h"

#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QWindow>

namespace vlx {

LookUpStatusBanner::LookUpStatusBanner(const SettingsStore& settings, ProxyHealthState* health, QWidget* parent)
    : PaintedPanel(parent), settings_(settings), health_(health), icon_(new QLabel), text_(plainLabel(QString())) {
    setObjectName(QStringLiteral("look-up-status"));
    setRadius(6);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(icon_, 0, Qt::AlignTop);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
    new RestyleHook(this, [this] { restyle(); });
    if (health_ != nullptr) connect(health_, &ProxyHealthState::changed, this, &LookUpStatusBanner::refresh);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &LookUpStatusBanner::refresh);
    if (parent != nullptr) parent->installEventFilter(this);
    // This first read happens before a caller can connect to statusChanged(), so a creator reads
    // status() itself for the starting state.
    refresh();
}

void LookUpStatusBanner::refresh() {
    const LookUpStatus status = health_ != nullptr
                                    ? currentLookUpStatus(settings_, health_->current(), health_->serviceNotice())
                                    : currentLookUpStatus(settings_, ProxyHealth::healthy());
    // Compared before status_ is overwritten. Only the text counts: a status with the same words
    // is stored but not announced.
    const bool changed = status.text != status_.text;
    status_ = status;
    text_->setText(status_.text);
    if (status_.text.isEmpty()) {
        hide();
    } else if (parentWidget() != nullptr) {
        // Shown with its parent; never as a window of its own before it is placed.
        show();
    }
    if (!changed) return;
    // The walkthroughs wait for this line.
    qInfo().noquote() << (status_.text.isEmpty() ? QStringLiteral("LookUpStatusBanner: look-ups run")
                                                 : QStringLiteral("LookUpStatusBanner: ") + status_.text);
    // Sent last, when status_ and the label already hold the new state that a listener will read.
    Q_EMIT statusChanged();
}

bool LookUpStatusBanner::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it goes on to the base class, and the parent still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Show) refresh();
    return PaintedPanel::eventFilter(watched, event);
}

void LookUpStatusBanner::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(palette.warningBackgroundColor());
    icon_->setPixmap(glyphPixmap(Glyph::Warning, palette.cautionIconColor(), 18, devicePixelRatioF()));
    text_->setFont(fontOfSize(12));
    setTextColour(text_, palette.warningTextColor());
}

}  // namespace vlx
