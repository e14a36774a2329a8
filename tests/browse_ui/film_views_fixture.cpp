/*
 * Lets tests read the text that painting code writes and fill a film model by hand. A QPainter
 * opened on PaintedTexts draws through a recording engine that keeps text items and drops shapes
 * and pixmaps. The FilmViewsTest helpers build films, append films and genre headers to one shared
 * model in call order, and make a match reader that consults the decision labels.
 */
#include "tests/browse_ui/film_views_fixture.h"

#include "app/browse/movies/movie_roles.h"

#include <QStandardItem>

namespace vlx::test {

namespace {

class TextRecordingEngine : public QPaintEngine {
public:
    // Claiming every feature leaves QPainter nothing to emulate before it calls the engine.
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // Stores one entry per text item, so a text that Qt splits before drawing would give several
    // entries.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

}  // namespace

PaintedTexts::PaintedTexts() : engine_(std::make_unique<TextRecordingEngine>()) {}
PaintedTexts::~PaintedTexts() = default;

QPaintEngine* PaintedTexts::paintEngine() const {
    return engine_.get();
}

const QStringList& PaintedTexts::texts() const {
    // The cast holds because the constructor puts a TextRecordingEngine here and nothing replaces
    // it.
    return static_cast<TextRecordingEngine*>(engine_.get())->texts;
}

int PaintedTexts::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 1000;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this metric by the same scale, so the device reports a ratio of 1.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
    }
}

// An empty title or year stays unset rather than stored as empty text. film(1, "Arrival") gets the
// path /media/films/Arrival.mkv, so two films with one title share a path.
LibraryMovie FilmViewsTest::film(qint64 id, const QString& title, const QString& year) {
    LibraryMovie movie;
    movie.id = id;
    movie.filePath = QStringLiteral("/media/films/%1.mkv").arg(title.isEmpty() ? QStringLiteral("untitled") : title);
    movie.fileName = QStringLiteral("%1.mkv").arg(title);
    movie.extension = QStringLiteral("mkv");
    if (!title.isEmpty()) movie.title = title;
    if (!year.isEmpty()) movie.year = year;
    return movie;
}

int FilmViewsTest::addFilm(const LibraryMovie& movie, const QString& displayTitle) {
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(movie), movie_roles::Movie);
    // Falls back from the given display title to the film's title, then to its file name.
    item->setData(displayTitle.isEmpty() ? movie.title.value_or(movie.fileName) : displayTitle,
                  movie_roles::DisplayTitle);
    item->setData(false, movie_roles::IsGenreHeader);
    item->setData(false, movie_roles::Selected);
    item->setData(QImage(), movie_roles::Poster);
    item->setData(0, movie_roles::DuplicateCopies);
    item->setData(false, movie_roles::AudioFlagged);
    item->setData(false, movie_roles::ShrinkCandidate);
    // The model takes ownership of the item. Rows are appended, so the new row is the last one.
    model.appendRow(item);
    return model.rowCount() - 1;
}

int FilmViewsTest::addGenreHeader(const QString& genre, int count, bool collapsed) {
    auto* item = new QStandardItem;
    item->setData(true, movie_roles::IsGenreHeader);
    item->setData(genre, movie_roles::GenreName);
    item->setData(count, movie_roles::GenreCount);
    item->setData(collapsed, movie_roles::GenreCollapsed);
    model.appendRow(item);
    return model.rowCount() - 1;
}

FilmMatchReader FilmViewsTest::matchReader() {
    // The labels are looked up when the reader is called, so later changes to them count. It holds
    // a pointer to the fixture and must not outlive it. A label sets the decision but leaves the
    // text as it was.
    return [this](const LibraryMovie& movie) {
        FilmMatchReading reading;
        reading.text = effectiveMovieStatus(movie) == QLatin1String("Matched") ? QStringLiteral("Matched")
                                                                               : QStringLiteral("Not checked yet");
        if (decisionLabels.contains(movie.id)) {
            reading.decisionLabel = decisionLabels.value(movie.id);
            reading.decision = MatchAttention::needsMatch;
        }
        return reading;
    };
}

}  // namespace vlx::test
