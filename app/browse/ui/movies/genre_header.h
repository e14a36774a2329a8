#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/responsive_scale.h"

#include <QAbstractButton>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace vlx {

// The header of a genre group, in the grouped film list and above each genre
// section of the cards: a chevron (right when the group is folded, down when
// open), the genre in bold and the number of its films.
struct GenreHeaderContent {
    QString genre;
    int count = 0;
    bool collapsed = false;
    friend bool operator==(const GenreHeaderContent&, const GenreHeaderContent&) = default;
};

// Its height at a scale.
double genreHeaderHeight(const ResponsiveScale& scale);
void paintGenreHeader(QPainter& painter, const QRectF& rect, const GenreHeaderContent& content, const QFont& baseFont,
                      const ResponsiveScale& scale, const AppPalette& palette);

// The header as a button of its own, for the genre sections; clicking it asks
// the page to fold or unfold the genre.
class GenreHeaderButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GenreHeaderButton(GenreHeaderContent content, QWidget* parent = nullptr);

    const GenreHeaderContent& content() const { return content_; }
    void setContent(GenreHeaderContent content);
    QSize sizeHint() const override;

Q_SIGNALS:
    void foldRequested(const QString& genre);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GenreHeaderContent content_;
};

}  // namespace vlx
