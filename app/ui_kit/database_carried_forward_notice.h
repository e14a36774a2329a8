#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace vlx {

class NoticeBar;

// Wraps the first screen: while a database copy was carried forward from a
// previous install (`marker` holds a value, an empty text included) and the
// user has not dismissed it, a warning bar above the screen says that
// settings and tokens did not come along.
class DatabaseCarriedForwardNotice : public QWidget {
    Q_OBJECT
public:
    DatabaseCarriedForwardNotice(std::optional<QString> marker, QWidget* child, QWidget* parent = nullptr);

    bool isNoticeShown() const;

private:
    NoticeBar* bar_ = nullptr;
};

}  // namespace vlx
