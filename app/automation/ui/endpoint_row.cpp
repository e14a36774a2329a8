/*
 * Lays out one endpoint as a framed row: type icon, name over details, then the test, edit and
 * remove buttons. The texts and the icon are worked out once, in the constructor, from the
 * endpoint passed in. Clicks go to the callbacks in Actions, so the row itself changes no
 * endpoint.
 */
#include "app/automation/ui/endpoint_row.h"

#include "app/automation/notifications/endpoint_summary.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/offered_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The globe stands for webhooks and also for any type not recognised here.
QIcon typeIcon(const QString& type) {
    if (type == QLatin1String("smtp")) return appIcon(QStringLiteral("server"));
    if (type == QLatin1String("ntfy")) return appIcon(QStringLiteral("sync"));
    return appIcon(QStringLiteral("globe"));
}

// The callback is copied into the connection and so outlives the caller's argument. A click calls
// it unchecked, so it must not be empty. The tooltip doubles as the accessible name because the
// button has no text.
QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tooltip,
                        const std::function<void()>& pressed) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(appIcon(icon));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    QObject::connect(button, &QToolButton::clicked, button, [pressed] { pressed(); });
    return button;
}

}  // namespace

EndpointRow::EndpointRow(const NotificationEndpoint& endpoint, Actions actions, QWidget* parent)
    : QFrame(parent),
      name_(toneLabel(endpointDisplayName(endpoint), 13, TextTone::Primary, 600, nullptr, false)),
      details_(toneLabel(endpointDetailsLine(endpoint), 11, TextTone::Secondary)) {
    setObjectName(QStringLiteral("endpointRow"));
    setFrameShape(QFrame::StyledPanel);
    // As tall as its two lines: the list below gives out no spare height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    name_->setObjectName(QStringLiteral("endpointName"));
    name_->setToolTip(endpoint.url);
    details_->setObjectName(QStringLiteral("endpointDetails"));

    auto* test = secondaryButton(QStringLiteral("Test"));
    test->setObjectName(QStringLiteral("endpointTest"));
    // Copies the callback, as `actions` ends with the constructor. An empty one makes the click do
    // nothing.
    connect(test, &QPushButton::clicked, this, [test = actions.test] {
        if (test) test();
    });
    OfferedAction::backedBy(actions.test).applyTo(*test, QStringLiteral("Send a test notification"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name_);
    texts->addWidget(details_);
    auto* row = new QHBoxLayout(this);
    row->addWidget(toneIconLabel(typeIcon(endpoint.type), 20, TextTone::Accent));
    // The stretch gives spare width to the texts, which keeps the buttons at the far end of the
    // row.
    row->addLayout(texts, 1);
    row->addWidget(test);
    row->addWidget(iconButton(QStringLiteral("endpointEdit"), QStringLiteral("settings"),
                              QStringLiteral("Edit endpoint"), actions.edit));
    row->addWidget(iconButton(QStringLiteral("endpointRemove"), QStringLiteral("trash"),
                              QStringLiteral("Remove endpoint"), actions.remove));
}

}  // namespace vlx
