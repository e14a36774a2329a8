#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace vlx {

class SettingsStore;

// "<media kind>/<grouping>": under this key the Home media views keep which
// groups are folded.
QString foldKey(const QString& mediaKind, const QString& grouping);

// Which groups of the Home media views are folded (collapsed), per media kind
// and grouping, kept in the setting "home_media_folded" (a JSON object of
// lists). Read once when made; every change stores the whole map.
class HomeMediaFolds : public QObject {
    Q_OBJECT
public:
    explicit HomeMediaFolds(SettingsStore& settings, QObject* parent = nullptr);

    // Empty when nothing is folded there.
    QSet<QString> foldedGroups(const QString& mediaKind, const QString& grouping) const;
    // Replaces the folded groups of one kind and grouping (all names to fold
    // everything, none to unfold everything). A change that cannot be written
    // is logged and kept in memory.
    void setFoldedGroups(const QString& mediaKind, const QString& grouping, const QSet<QString>& names);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& settings_;
    QHash<QString, QSet<QString>> folded_;
};

}  // namespace vlx
