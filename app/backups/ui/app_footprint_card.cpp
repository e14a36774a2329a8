#include "app/backups/ui/app_footprint_card.h"

#include "app/core/formatters.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/settings_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vlx {

QString debugReportsQuestion(const FootprintEntry& entry) {
    return QStringLiteral(
               "Delete %1 file(s) of subtitle-sync reports and screenshots (%2)? They are only useful for "
               "a support request you have already sent.")
        .arg(entry.fileCount)
        .arg(formatByteSize(entry.bytes));
}

bool confirmDeleteDebugReports(QWidget* parent, const FootprintEntry& entry) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Delete debug reports?");
    question.text = debugReportsQuestion(entry);
    question.accept = QStringLiteral("Delete");
    question.destructive = true;
    return askToConfirm(parent, question);
}

AppFootprintCard::AppFootprintCard(AppFootprintCardServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), body_(new QVBoxLayout), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("appFootprintCard"));
    auto* content = new QWidget;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(10);
    content->setLayout(body_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Space used by the app"), {content}));
}

void AppFootprintCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!report_ && !measuring_) refresh();
}

void AppFootprintCard::refresh() {
    report_.reset();
    measuring_ = true;
    const int measurement = ++measurement_;
    redraw();
    calls_.run<FootprintReport>(
        [folder = services_.appDataFolder](std::stop_token) { return AppFootprint(folder).measureAppFootprint(); },
        [this, measurement](const FootprintReport& report) {
            if (measurement != measurement_) return;
            measuring_ = false;
            report_ = report;
            redraw();
        });
}

void AppFootprintCard::clearEntry(const FootprintEntry& entry) {
    if (clearing_) return;
    if (entry.kind == FootprintKind::debugReports) {
        const QPointer<AppFootprintCard> self(this);
        if (!services_.confirmDeleteDebugReports(this, entry) || !self) return;
    }
    clearing_ = entry.kind;
    redraw();
    calls_.run<Result<qint64>>(
        [folder = services_.appDataFolder, kind = entry.kind](std::stop_token) {
            return AppFootprint(folder).clearFootprintKind(kind);
        },
        [this, label = entry.label](const Result<qint64>& freed) {
            if (freed) {
                notify(QStringLiteral("%1: %2 freed.").arg(label, formatByteSize(*freed)), false);
            } else {
                notify(QStringLiteral("Could not clear %1: %2").arg(label.toLower(), freed.error()), true);
            }
            clearing_.reset();
            refresh();
        });
}

void AppFootprintCard::redraw() {
    while (QLayoutItem* item = body_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!report_) {
        auto* measuring = new QWidget;
        measuring->setObjectName(QStringLiteral("footprintMeasuring"));
        auto* row = new QHBoxLayout(measuring);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new ProgressRing(14, 2));
        row->addWidget(toneLabel(QStringLiteral("Measuring\u2026"), 12, TextTone::Secondary), 1);
        body_->addWidget(measuring);
        return;
    }
    for (const FootprintEntry& entry : report_->entries) body_->addWidget(entryRow(entry));
    body_->addWidget(totalRow(*report_));
}

QWidget* AppFootprintCard::entryRow(const FootprintEntry& entry) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("footprintRow-") + footprintKindName(entry.kind));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(toneLabel(entry.label, 13, TextTone::Primary));
    if (entry.note) texts->addWidget(toneLabel(*entry.note, 11, TextTone::Secondary));
    layout->addLayout(texts, 1);
    QLabel* size = toneLabel(formatByteSize(entry.bytes), 13, TextTone::Primary, 700, nullptr, false);
    size->setObjectName(QStringLiteral("footprintSize"));
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(size);

    // The clear cell keeps its width on every row, so the sizes line up.
    auto* cell = new QWidget;
    cell->setFixedWidth(72);
    auto* stack = new QStackedLayout(cell);
    if (entry.clearable) {
        if (clearing_ == entry.kind) {
            auto* ring = new QWidget;
            auto* centred = new QHBoxLayout(ring);
            centred->addWidget(new ProgressRing(14, 2), 0, Qt::AlignCenter);
            stack->addWidget(ring);
        } else {
            QPushButton* clear = secondaryButton(QStringLiteral("Clear"));
            clear->setObjectName(QStringLiteral("footprintClear-") + footprintKindName(entry.kind));
            clear->setEnabled(!clearing_ && entry.bytes != 0);
            connect(clear, &QPushButton::clicked, this, [this, entry] { clearEntry(entry); });
            stack->addWidget(clear);
        }
    } else {
        stack->addWidget(new QWidget);
    }
    layout->addWidget(cell);
    return row;
}

QWidget* AppFootprintCard::totalRow(const FootprintReport& report) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* total =
        new ElidedLabel(QStringLiteral("Total %1 in %2").arg(formatByteSize(report.totalBytes), report.folder), 1);
    total->setObjectName(QStringLiteral("footprintTotal"));
    layout->addWidget(total, 1);
    QPushButton* refreshButton = secondaryButton(QStringLiteral("Refresh"));
    refreshButton->setObjectName(QStringLiteral("footprintRefresh"));
    refreshButton->setEnabled(!clearing_);
    connect(refreshButton, &QPushButton::clicked, this, &AppFootprintCard::refresh);
    layout->addWidget(refreshButton);
    return row;
}

void AppFootprintCard::notify(const QString& text, bool failed) {
    NoticeSpec spec;
    spec.title = text;
    spec.severity = failed ? NoticeSeverity::Error : NoticeSeverity::Success;
    spec.closable = true;
    NoticeHost::of(this)->show(spec, NoticeHost::kDefaultDuration);
}

}  // namespace vlx
