#include "app/core/notification_hook.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vlx {
namespace {

struct SenderSlot {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    std::shared_ptr<const NotificationSender> sender;
};

SenderSlot& slot() {
    static SenderSlot instance;
    return instance;
}

}  // namespace

void installNotificationSender(NotificationSender sender) {
    SenderSlot& s = slot();
    std::lock_guard lock(s.mutex);
    s.sender = sender ? std::make_shared<const NotificationSender>(std::move(sender)) : nullptr;
}

void removeNotificationSender() {
    SenderSlot& s = slot();
    std::unique_lock lock(s.mutex);
    s.sender.reset();
    s.idle.wait(lock, [&s] { return s.running == 0; });
}

void raiseNotification(const QString& eventName, const nlohmann::ordered_json& details) {
    SenderSlot& s = slot();
    std::shared_ptr<const NotificationSender> sender;
    {
        std::lock_guard lock(s.mutex);
        sender = s.sender;
        if (sender) ++s.running;
    }
    if (!sender) {
        qInfo().noquote()
            << QStringLiteral("Notification %1 raised while notifications are not running").arg(eventName);
        return;
    }
    struct Finished {
        SenderSlot& s;
        ~Finished() {
            std::lock_guard lock(s.mutex);
            if (--s.running == 0) s.idle.notify_all();
        }
    } finished{s};
    try {
        (*sender)(eventName, details);
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("Notification %1 could not be sent: %2").arg(eventName, QString::fromUtf8(error.what()));
    }
}

void raiseNotificationFromMap(const QString& eventName, const QVariantMap& details) {
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(details)).toJson(QJsonDocument::Compact);
    raiseNotification(eventName, nlohmann::ordered_json::parse(json.toStdString()));
}

}  // namespace vlx
