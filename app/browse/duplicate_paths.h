#pragma once

#include "app/browse/movies/movies_filter.h"  // DuplicatesIndex

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace vlx {

// The library files that are in a group of the last duplicate scan, each
// with its group's number of copies. Whoever owns the duplicate scan keeps it
// current; the library views read it to badge their rows.
class DuplicatePaths : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const DuplicatesIndex& index() const { return index_; }
    void setIndex(DuplicatesIndex index);

Q_SIGNALS:
    void changed();

private:
    DuplicatesIndex index_;
};

// How the library views reach the duplicates: the badged paths, and opening
// the Duplicates page on some files under a label. Either may be unset.
struct DuplicateLinks {
    const DuplicatePaths* paths = nullptr;
    std::function<void(const QString& label, const QStringList& paths)> open;
};

}  // namespace vlx
