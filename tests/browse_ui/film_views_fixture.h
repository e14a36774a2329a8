#pragma once

#include "app/browse/movies/film_details_text.h"
#include "app/db/tables/library_movies.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStandardItemModel>
#include <QStringList>

#include <memory>

namespace vlx::test {

// A paint device that keeps the texts painted on it, so a test can read what
// a delegate drew.
class PaintedTexts : public QPaintDevice {
public:
    PaintedTexts();
    ~PaintedTexts() override;
    QPaintEngine* paintEngine() const override;
    const QStringList& texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<QPaintEngine> engine_;
};

// The film views over a films model built by hand through the model roles,
// the way the Movies page's model fills them.
class FilmViewsTest : public ScreenPiecesTest {
protected:
    static LibraryMovie film(qint64 id, const QString& title, const QString& year = {});
    // Appends a film entry; returns its row.
    int addFilm(const LibraryMovie& movie, const QString& displayTitle = {});
    int addGenreHeader(const QString& genre, int count, bool collapsed);

    // The decision labels the match reader reports, by film id.
    FilmMatchReader matchReader();

    QStandardItemModel model;
    QHash<qint64, QString> decisionLabels;
};

}  // namespace vlx::test
