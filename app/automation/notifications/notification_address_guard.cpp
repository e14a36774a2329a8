#include "app/automation/notifications/notification_address_guard.h"

#include <QRegularExpression>

#include <array>

namespace vlx {

bool isBlockedNotificationHost(const QString& lowerCaseHost) {
    static const std::array<QString, 6> exact = {
        QStringLiteral("169.254.169.254"),
        QStringLiteral("localhost"),
        QStringLiteral("127.0.0.1"),
        QStringLiteral("::1"),
        // The instance-metadata services of Google Cloud and Azure.
        QStringLiteral("metadata.google.internal"),
        QStringLiteral("metadata.azure.com"),
    };
    static const std::array<QString, 3> prefixes = {QStringLiteral("169.254."), QStringLiteral("10."),
                                                    QStringLiteral("192.168.")};
    static const QRegularExpression privateRange172(QStringLiteral("\\A172\\.(1[6-9]|2[0-9]|3[01])\\."));
    for (const QString& host : exact) {
        if (lowerCaseHost == host) return true;
    }
    for (const QString& prefix : prefixes) {
        if (lowerCaseHost.startsWith(prefix)) return true;
    }
    return privateRange172.match(lowerCaseHost).hasMatch();
}

}  // namespace vlx
