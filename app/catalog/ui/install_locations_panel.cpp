/*
 * Fills a column with one row per folder once a background read delivers the list. The constructor
 * shows a waiting label and starts the read; showFolders replaces that label with the rows that
 * folderRow builds, and each row's button hands its path to the file manager.
 */
#include "app/catalog/ui/install_locations_panel.h"

#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

InstallLocationsPanel::InstallLocationsPanel(Reader read, BackgroundRunner runInBackground,
                                             platform::FileManagerBackend& fileManager, QWidget* parent)
    : QWidget(parent),
      fileManager_(fileManager),
      rows_(new QVBoxLayout(this)),
      reading_(toneLabel(QStringLiteral("Reading folders…"), 12, TextTone::Secondary)),
      calls_(this, std::move(runInBackground)) {
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(8);
    rows_->addWidget(reading_);
    // The reader is moved into the background task, which touches nothing of the panel; only the
    // continuation uses its widgets.
    calls_.run<std::vector<InstallLocation>>([read = std::move(read)](std::stop_token) { return read(); },
                                             [this](const auto& folders) { showFolders(folders); });
}

void InstallLocationsPanel::showFolders(const std::vector<InstallLocation>& folders) {
    delete reading_;
    // isReading tests this pointer, so it must be null once the label is deleted. An empty list
    // leaves the panel without any rows.
    reading_ = nullptr;
    for (const InstallLocation& folder : folders) rows_->addWidget(folderRow(folder));
}

QWidget* InstallLocationsPanel::folderRow(const InstallLocation& folder) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("installLocationRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel* label = toneLabel(folder.label, 12, TextTone::Primary, 700);
    // One width for the labels of separate row layouts makes the paths start at the same x
    // position.
    label->setFixedWidth(110);
    layout->addWidget(label, 0, Qt::AlignTop);
    auto* path = new ElidedLabel(folder.path, 2);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(path, 1);
    auto* open = new QToolButton;
    open->setToolTip(QStringLiteral("Open this folder"));
    open->setAutoRaise(true);
    layout->addWidget(open, 0, Qt::AlignTop);
    new RestyleHook(row, [row, path, open] {
        const AppPalette palette = paletteOf(row);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(px(11));
        path->setFont(mono);
        setTextColour(path, palette.textSecondaryColor());
        open->setIcon(QIcon(tintedPixmap(row->style()->standardIcon(QStyle::SP_DirOpenIcon),
                                         palette.textSecondaryColor(), 16, row->devicePixelRatioF())));
    });
    // The path is captured by value because the folder is only a reference into the delivered
    // list, while a click can come much later. The file manager is held by reference and has to
    // outlive the panel.
    connect(open, &QToolButton::clicked, this, [this, path = folder.path] { openInstallLocation(fileManager_, path); });
    return row;
}

}  // namespace vlx
