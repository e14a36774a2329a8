#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>

namespace vlx {

class LibraryDatabase;

// The files with buried dialogue that the library views badge: the paths of
// the unsuppressed audio-balance reports of severity "mild", "strong" or
// "severe". It reads them again whenever that table changes; the reads run on
// the database worker and `changed` comes on this object's thread.
class BuriedDialogueFiles : public QObject {
    Q_OBJECT

public:
    explicit BuriedDialogueFiles(std::shared_ptr<LibraryDatabase> database, QObject* parent = nullptr);

    QSet<QString> paths() const;
    void refresh();

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<LibraryDatabase> database_;
    mutable std::mutex mutex_;
    QSet<QString> paths_;
};

}  // namespace vlx
