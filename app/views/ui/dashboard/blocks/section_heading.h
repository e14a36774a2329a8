#pragma once

#include <QIcon>
#include <QWidget>

#include <vector>

class QLabel;

namespace vlx {

// The heading of a dashboard section: the icon in the accent colour, the
// bold title and any trailing elements on one row, and under the title the
// subtitle in the muted colour. Prominent headings are larger.
class SectionHeading : public QWidget {
    Q_OBJECT
public:
    SectionHeading(const QString& title, const QIcon& icon, const QString& subtitle,
                   const std::vector<QWidget*>& trailing = {}, bool prominent = false, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }

private:
    QLabel* title_;
    QLabel* subtitle_;
};

}  // namespace vlx
