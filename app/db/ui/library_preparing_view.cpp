/*
 * Builds a static waiting screen from the shared start-up column: a heading, an explanation, an
 * activity bar and a muted note. Nothing is updated after construction.
 */
#include "app/db/ui/library_preparing_view.h"

#include "app/db/ui/start_screen_layout.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vlx {

LibraryPreparingView::LibraryPreparingView(QColor mutedText, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("libraryPreparing"));
    QVBoxLayout* layout = startScreenColumn(this);
    QWidget* column = layout->parentWidget();
    // Together with the stretch at the end, this centres the content vertically; the spare height
    // is shared above and below it.
    layout->addStretch();
    layout->addWidget(startScreenLabel(QStringLiteral("Preparing your library…"), 24, column, true));
    layout->addWidget(startScreenLabel(QStringLiteral("Velmora is unlocking your library and checking that it is "
                                                      "in order. This takes a moment longer the first time, after an "
                                                      "update, or while your keyring asks for its password."),
                                       14, column));
    auto* busy = new QProgressBar(column);
    // An empty range makes the bar show activity without progress. Its animation needs a running
    // event loop, so long work must stay off this thread.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedHeight(6);
    layout->addWidget(busy);
    QLabel* note = startScreenLabel(QStringLiteral("Your media files are not touched while this runs."), 12, column);
    QPalette muted = note->palette();
    muted.setColor(QPalette::WindowText, mutedText);
    note->setPalette(muted);
    layout->addWidget(note);
    layout->addStretch();
}

}  // namespace vlx
