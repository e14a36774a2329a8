#pragma once

#include "app/db/tables/media_item_segments.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace vlx {

class LibraryDatabase;

// The stored segments of one file, earliest first, read again whenever the
// segment table changes, so segments found while the file plays appear at
// once. Empty until the first answer; reads run on the database worker.
class SourceSegments : public QObject {
    Q_OBJECT

public:
    SourceSegments(std::shared_ptr<LibraryDatabase> database, QString filePath, QObject* parent = nullptr);

    const std::vector<MediaItemSegment>& segments() const { return segments_; }

Q_SIGNALS:
    void changed();

private:
    void refresh();

    std::shared_ptr<LibraryDatabase> database_;
    QString filePath_;
    std::vector<MediaItemSegment> segments_;
};

}  // namespace vlx
