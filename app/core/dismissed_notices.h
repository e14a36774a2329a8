#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vlx {

class SettingsStore;

// The ids of the service notices the user closed, so that each stays closed:
// one list per kind of notice (announcements under
// "vlx_dismissed_announcements", status notices under
// "vlx_status_dismissed_notices"), read once when made. Only the newest 20
// ids are kept. Lives on the UI thread; `changed` follows every new id.
class DismissedNotices : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeptIds = 20;
    static inline const QString kAnnouncementsKey = QStringLiteral("vlx_dismissed_announcements");
    static inline const QString kStatusNoticesKey = QStringLiteral("vlx_status_dismissed_notices");

    DismissedNotices(SettingsStore& settings, QString key, QObject* parent = nullptr);

    const QSet<QString>& ids() const { return ids_; }
    bool isDismissed(const QString& id) const { return ids_.contains(id); }

    // Remembers `id`; an empty id or one already kept changes nothing. A
    // failure to store keeps it for this run.
    void dismissStatusNotice(const QString& id);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& settings_;
    QString key_;
    QStringList order_;  // oldest first
    QSet<QString> ids_;
};

}  // namespace vlx
