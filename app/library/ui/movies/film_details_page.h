#pragma once

#include "app/library/movies/attention_flags.h"
#include "app/library/movies/film_details_text.h"
#include "app/library/ui/movies/poster_thumbnail.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class ElidedLabel;

// What the details page of one film shows besides the row itself.
struct FilmDetailsInputs {
    LibraryMovie film;
    std::optional<QString> titleOverride;
    // The film's chosen name now belongs to another film.
    bool nameConflict = false;
    bool audioFlagged = false;
    bool shrinkCandidate = false;
    PosterThumbnail::Source poster;
};

// The details of one film, shown by the Movies page in place of its list:
// "Back to Movies", the heading, a notice when the chosen name is taken, the
// page's extra actions, the poster, the summary line, the attention flags,
// the overview, the page's action bar, the facts, the audio and subtitle
// tracks and the file path with "Copy the full path". Showing the film again
// with a newer row updates everything in place.
class FilmDetailsPage : public QWidget {
    Q_OBJECT
public:
    FilmDetailsPage(FilmMatchReader matchReader, OffUiThreadCalls::Runner posterRunner, QWidget* parent = nullptr);

    void showFilm(const FilmDetailsInputs& inputs);
    // The quick-action bar and the extra actions (the "Name…" button) come
    // from the page; the details page keeps them across updates and takes
    // them as children. Null removes them.
    void setActionBar(QWidget* bar);
    void setExtraActions(QWidget* actions);

    qint64 filmId() const { return filmId_; }
    QString heading() const;
    QString summaryLine() const;
    std::optional<QString> notice() const;
    std::optional<QString> overview() const;
    std::vector<FilmFact> facts() const { return facts_; }
    QStringList trackLines() const { return trackLines_; }
    QString pathText() const;
    AttentionFlags attentionFlags() const { return flags_; }
    PosterThumbnail* poster() const { return poster_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* copyPathButton() const { return copyPath_; }

Q_SIGNALS:
    void backRequested();

private:
    void replaceIn(QVBoxLayout* area, QPointer<QWidget>& held, QWidget* widget);

    FilmMatchReader matchReader_;
    qint64 filmId_ = 0;
    QPushButton* back_;
    ElidedLabel* heading_;
    QLabel* notice_;
    QVBoxLayout* extraArea_;
    QPointer<QWidget> extraActions_;
    PosterThumbnail* poster_;
    QLabel* summary_;
    QWidget* flagsRow_;
    QLabel* overview_;
    QVBoxLayout* actionArea_;
    QPointer<QWidget> actionBar_;
    QGridLayout* factsGrid_;
    QWidget* tracksSection_;
    QVBoxLayout* tracksList_;
    QLabel* path_;
    QPushButton* copyPath_;
    std::vector<FilmFact> facts_;
    QStringList trackLines_;
    AttentionFlags flags_;
};

}  // namespace vlx
