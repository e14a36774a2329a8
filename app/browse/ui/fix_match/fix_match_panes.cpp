#include "app/browse/ui/fix_match/fix_match_panes.h"

#include "app/core/guarded_continuation.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"

#include <QFormLayout>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kCandidatePosterWidth = 40;
constexpr int kCandidatePosterHeight = 60;
constexpr int kLabelWidth = 110;

}  // namespace

WhatVlxHasPanel::WhatVlxHasPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fix-match-what-vlx-has"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toneLabel(QStringLiteral("What VLX has"), 15, TextTone::Primary, 600, this));
    auto* body = new QWidget(this);
    rows_ = new QFormLayout(body);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(body);
    layout->addStretch();
}

void WhatVlxHasPanel::setRows(const std::vector<PanelRow>& rows) {
    while (rows_->rowCount() > 0) rows_->removeRow(0);
    for (const PanelRow& row : rows) {
        auto* label = toneLabel(row.label, 12, TextTone::Secondary, 400, this);
        label->setFixedWidth(kLabelWidth);
        auto* value = new ElidedLabel(row.value, 2, this);
        value->setObjectName(QStringLiteral("fix-match-has-") + row.label.toLower().replace(u' ', u'-'));
        value->setToolTip(row.value);
        rows_->addRow(label, value);
    }
}

CandidateList::CandidateList(std::shared_ptr<PosterArtLookups> posters, bool films, QWidget* parent)
    : QListWidget(parent), posters_(std::move(posters)), films_(films) {
    setObjectName(QStringLiteral("fix-match-candidates"));
    setIconSize(QSize(kCandidatePosterWidth, kCandidatePosterHeight));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    setUniformItemSizes(true);
}

void CandidateList::setCandidates(const std::vector<MatchCandidate>& candidates, bool unchecked) {
    const quint64 generation = ++generation_;
    clear();
    const QIcon placeholder = appIcon(films_ ? QStringLiteral("movie") : QStringLiteral("tv"));
    for (const MatchCandidate& candidate : candidates) {
        auto* item = new QListWidgetItem(
            placeholder, candidateHeading(candidate) + u'\n' + candidateSubline(candidate, unchecked), this);
        item->setToolTip(candidateSubline(candidate, unchecked));
        const QString image = candidate.imageUrl.trimmed();
        if (!posters_ || !image.startsWith(u"http")) continue;
        const int row = count() - 1;
        QPointer<CandidateList> self(this);
        continueOnThreadOf(
            this, posters_->artBytesFor(image), [self, row, generation](const std::optional<QByteArray>& bytes) {
                if (!self || self->generation_ != generation || !bytes) return;
                const QImage picture = QImage::fromData(*bytes);
                if (picture.isNull() || self->item(row) == nullptr) return;
                self->item(row)->setIcon(QPixmap::fromImage(picture.scaled(
                    kCandidatePosterWidth, kCandidatePosterHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            });
    }
}

}  // namespace vlx
