/*
 * Exports the library list in three steps: the dialog picks the format, the chooser supplies a
 * path, and a worker thread writes the file. The database and both lists travel through the steps
 * as shared pointers, so they live until the last step is done with them. The view is held by a
 * guarded pointer and checked again at each step, because the user may leave the page in between.
 */
#include "app/views/ui/dashboard/export/export_library_dialog.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

namespace {

// These serve as the entries' texts and as what format() compares against, so both uses have to
// share one constant.
const QString kCsv = QStringLiteral("CSV");
const QString kJson = QStringLiteral("JSON");

void writeChosenFile(QPointer<QWidget> view, std::shared_ptr<LibraryDatabase> database, EpisodeRows episodes,
                     FilmRows films, LibraryListFormat format, const QString& path) {
    // A blank path is how the chooser reports a cancel, so it ends the export without a notice.
    if (view.isNull() || path.trimmed().isEmpty()) return;
    // The task captures shared pointers and not the view, so a write that has started can finish
    // after the page is gone. The pointers are dereferenced here and must not be null.
    auto written = QtConcurrent::run([database, episodes, films, format, path] {
        return exportLibraryList(*database, *episodes, *films, format, path);
    });
    // Notices are widgets and belong on the view's thread, so the result is brought back there.
    // The view is checked once more because it may have gone during the write.
    continueOnThreadOf(view.data(), written, [view, path](const Result<qsizetype>& outcome) {
        if (view.isNull()) return;
        if (outcome) {
            showInfoNotice(view, path, QStringLiteral("Library list exported"));
            return;
        }
        TextNoticeOptions options;
        options.error = outcome.error();
        options.next = QStringLiteral("Pick a folder you can write to, then export again.");
        showTextNotice(view, QStringLiteral("Could not export the list"), options);
    });
}

}  // namespace

ExportLibraryDialog::ExportLibraryDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Export library"));
    // The largest size follows the interface scale: at 1.5 it is 552 by 1134.
    const double scale = scaleFactorOf(parent);
    setMaximumSize(qRound(368 * scale), qRound(756 * scale));

    // The drop-down shows the choice; the format is read from it on "Export".
    formatBox_ = comboBox(kCsv, comboOptions({{kCsv, kCsv}, {kJson, kJson}}), [](const QString&) {});
    formatBox_->setParent(this);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(secondaryButton(QStringLiteral("Cancel"), buttons), QDialogButtonBox::RejectRole);
    buttons->addButton(new PrimaryButton(QStringLiteral("Export"), buttons), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("Format"), 13, TextTone::Primary, 500, this));
    column->addWidget(formatBox_);
    column->addWidget(
        toneLabel(QStringLiteral("You choose where to save it next."), 12, TextTone::Secondary, 400, this));
    column->addStretch(1);
    column->addWidget(buttons);
}

// Any text other than "JSON" counts as CSV.
LibraryListFormat ExportLibraryDialog::format() const {
    return formatBox_->currentText() == kJson ? LibraryListFormat::Json : LibraryListFormat::Csv;
}

void showExportLibraryDialog(QWidget* view, std::shared_ptr<LibraryDatabase> database, EpisodeRows episodes,
                             FilmRows films, const Clock& clock, SaveFileChooser chooser) {
    // Null lists become empty ones here, since the write dereferences them later.
    if (!episodes) episodes = std::make_shared<const std::vector<DashboardEpisode>>();
    if (!films) films = std::make_shared<const std::vector<DashboardFilm>>();
    auto* dialog = new ExportLibraryDialog(view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(view);
    // The clock is kept as a plain pointer and read on "Export", so it must outlive the dialog.
    const Clock* time = &clock;
    // With the view as context, Qt drops this connection when the view is destroyed. The dialog
    // still exists while accepted is being sent, so its format can be read here.
    QObject::connect(dialog, &QDialog::accepted, view, [dialog, guard, database, episodes, films, time, chooser] {
        if (guard.isNull()) return;
        const LibraryListFormat format = dialog->format();
        // The date is the user's local day: 23:30 UTC on the 1st is already the 2nd at UTC+2.
        const QDate today = time->now().toLocalTime().date();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString suggested = QDir(folder).filePath(libraryListFileName(today, format));
        chooser(guard, QStringLiteral("Save the library list"), suggested,
                [guard, database, episodes, films, format](const QString& path) {
                    writeChosenFile(guard, database, episodes, films, format, path);
                });
    });
    dialog->open();
}

}  // namespace vlx
