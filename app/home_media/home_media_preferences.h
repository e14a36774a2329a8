#pragma once

#include "app/home_media/home_media_browsing.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace vlx {

class SettingsStore;

// How each Home media kind is shown: as a gallery or a list
// ("home_media_view_modes") and how its items are grouped
// ("home_media_group_modes"). Read once when made, from built-in defaults
// for a kind without a stored choice (photos a gallery without grouping,
// home videos a list by folder, music a list by album, other files a plain
// list); every change is published at once and the whole map written back.
class HomeMediaViewPreferences : public QObject {
    Q_OBJECT
public:
    explicit HomeMediaViewPreferences(SettingsStore& settings, QObject* parent = nullptr);

    bool isGallery(const QString& kind) const;
    HomeMediaGrouping grouping(const QString& kind) const;
    void setGallery(const QString& kind, bool gallery);
    void toggleGallery(const QString& kind) { setGallery(kind, !isGallery(kind)); }
    void setGrouping(const QString& kind, HomeMediaGrouping grouping);

Q_SIGNALS:
    void changed();

private:
    void writeViewModes();
    void writeGroupModes();

    SettingsStore& settings_;
    QHash<QString, bool> gallery_;
    QHash<QString, QString> groupModes_;
};

}  // namespace vlx
