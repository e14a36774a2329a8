#include "app/rename/ui/originals/preserved_originals_screen.h"

#include "app/core/formatters.h"
#include "app/core/future_delivery.h"
#include "app/db/library_database.h"
#include "app/library/off_ui_thread_calls.h"
#include "app/rename/originals/preserved_originals_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/scroll_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kLoadingPage = 0;
constexpr int kFailurePage = 1;
constexpr int kEmptyPage = 2;
constexpr int kListPage = 3;

const QString kTable = QStringLiteral("preserved_originals");

struct Loaded {
    DbResult<std::vector<PreservedOriginal>> rows;
    DbResult<qint64> total;
};

}  // namespace

PreservedOriginalsScreen::PreservedOriginalsScreen(const CleanupScreenServices& services, QWidget* parent,
                                                   OriginalsDialogs dialogs)
    : QWidget(parent),
      services_(services),
      dialogs_(std::move(dialogs)),
      calls_(std::make_unique<OffUiThreadCalls>(services.runInBackground)),
      count_(toneLabel(QStringLiteral("Loading…"), 14, TextTone::Primary, 600)),
      total_(toneLabel({}, 13, TextTone::Secondary)),
      area_(new QStackedWidget),
      listBox_(new QWidget),
      list_(new QVBoxLayout(listBox_)),
      failure_(toneLabel({}, 13, TextTone::Secondary)) {
    setObjectName(QStringLiteral("PreservedOriginalsScreen"));
    count_->setObjectName(QStringLiteral("preserved-count"));
    total_->setObjectName(QStringLiteral("preserved-total"));
    failure_->setObjectName(QStringLiteral("preserved-load-failure"));
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(count_, 1);
    header->addWidget(total_);
    column->addLayout(header);
    column->addWidget(toneLabel(QStringLiteral("Cleanup reclaims disk space from leftovers VLX created — the backup "
                                               "copies of your original files kept when transcoding or renaming, "
                                               "listed below. They're safe to delete once you're happy with the "
                                               "results. Library entries that point at missing files aren't shown "
                                               "here."),
                                13, TextTone::Secondary));
    column->addWidget(divider());

    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new ProgressRing(24, 3), 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    auto* emptyIcon = new QLabel;
    emptyIcon->setPixmap(appIcon(QStringLiteral("folder")).pixmap(40, 40));
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto* emptyText = toneLabel(QStringLiteral("No preserved originals tracked yet. Run a transcode that archives the "
                                               "source file, or run the retroactive scan to pick up files in existing "
                                               "_originals/ folders."),
                                13, TextTone::Secondary);
    emptyText->setObjectName(QStringLiteral("preserved-empty"));
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(6);
    area_->insertWidget(kLoadingPage, loading);
    area_->insertWidget(kFailurePage, failure_);
    area_->insertWidget(kEmptyPage, empty);
    area_->insertWidget(kListPage, new ScrollPane(listBox_));
    column->addWidget(area_, 1);

    connect(services_.database.changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(kTable)) reload();
    });
    reload();
}

PreservedOriginalsScreen::~PreservedOriginalsScreen() = default;

void PreservedOriginalsScreen::reload() {
    // The list and its total come from one read, so the header never pairs a
    // count with the size of another moment.
    whenFinished(services_.database.submit([](DbSession& session) -> DbResult<Loaded> {
        return Loaded{allPreservedOriginals(session), preservedOriginalsTotalSize(session)};
    }),
                 this, [this](const DbResult<Loaded>& loaded) {
                     if (!loaded) {
                         loadError_ = loaded.error().message;
                         totalBytes_.reset();
                     } else if (!loaded->rows) {
                         loadError_ = loaded->rows.error().message;
                     } else {
                         loadError_.reset();
                         rows_ = *loaded->rows;
                     }
                     if (loaded && loaded->total) {
                         totalBytes_ = *loaded->total;
                     } else {
                         totalBytes_.reset();
                     }
                     loaded_ = true;
                     showRows();
                 });
}

void PreservedOriginalsScreen::showRows() {
    if (loadError_) {
        count_->setText(QStringLiteral("Could not count the preserved originals: %1").arg(*loadError_));
        failure_->setText(QStringLiteral("Could not load the preserved originals: %1").arg(*loadError_));
        area_->setCurrentIndex(kFailurePage);
    } else {
        count_->setText(preservedCountText(rows_));
        area_->setCurrentIndex(rows_.empty() ? kEmptyPage : kListPage);
    }
    total_->setText(totalBytes_ ? formatByteSize(*totalBytes_) : QString());
    showList();
}

void PreservedOriginalsScreen::showList() {
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const PreservedOriginal& row : rows_) {
        auto* line = toneLabel(row.preservedPath, 13, TextTone::Primary);
        line->setObjectName(QStringLiteral("preserved-row-%1").arg(row.id));
        list_->addWidget(line);
    }
    list_->addStretch(1);
}

}  // namespace vlx
