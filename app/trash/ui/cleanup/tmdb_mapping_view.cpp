/*
 * Lists the shows without a TMDB id and writes them to a CSV file. The constructor shows a
 * progress ring and starts the read through calls_; showList then swaps the ring for a message or
 * for the summary, the save button and the rows. Saving hands over the entries kept in shows_.
 * Database and file work runs in the background, and only the continuations touch the widgets.
 */
#include "app/trash/ui/cleanup/tmdb_mapping_view.h"

#include "app/db/library_database.h"
#include "app/identify/metadata/cached_series_lookups.h"
#include "app/trash/cleanup/tmdb_mapping_export.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/selectable_text.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

QString chooseTmdbMappingPath(QWidget* parent, const QString& title, const QString& name) {
    return QFileDialog::getSaveFileName(parent, title, QDir::home().filePath(name),
                                        QStringLiteral("CSV files (*.csv)"));
}

}  // namespace

// services_ is set before calls_, which is built from its runInBackground; an empty choosePath
// falls back to the file dialog.
TmdbMappingView::TmdbMappingView(const CleanupScreenServices& services, TmdbMappingPathChooser choosePath,
                                 QWidget* parent)
    : QWidget(parent),
      services_(services),
      choosePath_(choosePath ? std::move(choosePath) : TmdbMappingPathChooser(&chooseTmdbMappingPath)),
      column_(new QVBoxLayout(this)),
      calls_(this, services_.runInBackground) {
    column_->setContentsMargins(0, 0, 0, 0);
    body_ = new ProgressRing(24, 3);
    column_->addWidget(body_, 0, Qt::AlignLeft | Qt::AlignTop);
    // The task holds the database and not the view, because it may still run when the view is
    // gone.
    LibraryDatabase* database = &services_.database;
    calls_.run<std::optional<SeriesWithoutTmdbList>>(
        [database](std::stop_token) -> std::optional<SeriesWithoutTmdbList> {
            auto list = database->run([](DbSession& session) { return readSeriesWithoutTmdbList(session); });
            // An empty optional stands for a failed read, which is different from a list with no
            // entries.
            if (!list) return std::nullopt;
            return *list;
        },
        [this](const std::optional<SeriesWithoutTmdbList>& list) { showList(list); });
}

void TmdbMappingView::showList(const std::optional<SeriesWithoutTmdbList>& list) {
    // body_ is still the progress ring here; it is replaced rather than refilled, as showList runs
    // once per view.
    body_->deleteLater();
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(body_, 1);
    // summary_ and save_ stay null on this path, so their accessors return null after a failed
    // read.
    if (!list) {
        message_ = toneLabel(QStringLiteral("Could not read the library just now. Open this page again."), 13,
                             TextTone::Secondary);
        column->addWidget(message_);
        column->addStretch(1);
        return;
    }
    shows_ = list->entries;
    auto* header = new QHBoxLayout;
    summary_ = toneLabel(tmdbMappingSummary(*list), 13, TextTone::Primary);
    header->addWidget(summary_, 1);
    save_ = secondaryButton(QStringLiteral("Save as CSV"));
    save_->setEnabled(!shows_.empty());
    header->addWidget(save_);
    column->addLayout(header);
    column->addWidget(divider());
    connect(save_, &QPushButton::clicked, this, &TmdbMappingView::saveAsCsv);
    if (shows_.empty()) {
        message_ = toneLabel(tmdbMappingEmptyText(*list), 13, TextTone::Secondary);
        column->addWidget(message_);
        column->addStretch(1);
        return;
    }
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    for (const SeriesWithoutTmdbEntry& show : shows_) {
        // A show named Dark with the year 2017 reads "Dark (2017)"; without a year the name stands
        // alone.
        const QString title = show.year ? show.name + QStringLiteral(" (%1)").arg(*show.year) : show.name;
        QLabel* name = toneLabel(title, 13, TextTone::Primary, 600);
        lines_.append(name);
        rowColumn->addWidget(name);
        rowColumn->addWidget(toneLabel(QString::number(show.seriesId), 12, TextTone::Secondary));
        rowColumn->addWidget(new ElidedLabel(show.pageAddress, 2));
    }
    rowColumn->addStretch(1);
    column->addWidget(new ScrollPane(new SelectableTextArea(rows)), 1);
}

void TmdbMappingView::saveAsCsv() {
    // The save dialog runs its own event loop, in which this view can be deleted; self is tested
    // before any member is used again.
    QPointer<TmdbMappingView> self(this);
    const QString path = choosePath_(this, QStringLiteral("Save the shows with no TMDB mapping"),
                                     tmdbMappingExportFileName(QDate::currentDate()));
    if (!self || path.trimmed().isEmpty()) return;
    LibraryDatabase* database = &services_.database;
    // shows_ and path are copied into the task, so it does not read the view's members from
    // another thread.
    calls_.run<Result<void>>(
        [database, shows = shows_, path](std::stop_token) { return writeTmdbMappingExport(*database, shows, path); },
        [this, path, count = shows_.size()](const Result<void>& written) {
            if (written) {
                showInfoNotice(this, path, tmdbMappingSavedTitle(count));
                return;
            }
            showTextNotice(this, QStringLiteral("Could not save the list"),
                           {written.error(), std::chrono::milliseconds(8000),
                            QStringLiteral("Pick a folder you can write to, then try again.")});
        });
}

}  // namespace vlx
