#include "app/safety/ui/support/installation_facts_view.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vlx::support {

namespace {

const QString kLoading = QStringLiteral("Loading…");

// The fixed-pitch face as a style rule: the label's own restyles set its
// font again at every theme, scale or window change, and a rule's family
// outlasts them while the size and weight follow the restyle.
QLabel* monospaced(QLabel* label) {
    label->setStyleSheet(QStringLiteral("QLabel { font-family: \"%1\"; }")
                             .arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
    return label;
}

QString shownOrLoading(const std::optional<QString>& value) { return value.value_or(kLoading); }

}  // namespace

QWidget* aboutFactRow(const QString& caption, QLabel* value, FactFace face) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel* label = toneLabel(caption, 12, TextTone::Secondary, 500, row, false);
    label->setFixedWidth(170);
    if (face == FactFace::monospaced) monospaced(label);
    line->addWidget(label);
    value->setParent(row);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (face != FactFace::proportional) monospaced(value);
    line->addWidget(value, 1);
    return row;
}

InstallationFactsLoader::InstallationFactsLoader(std::function<InstallationFacts()> load, BackgroundRunner runner,
                                                 std::function<QFuture<QString>()> gpuEncoders, QObject* parent)
    : QObject(parent), load_(std::move(load)), runner_(std::move(runner)), gpuEncoders_(std::move(gpuEncoders)) {}

void InstallationFactsLoader::start() {
    auto loaded = resultOnRunner<InstallationFacts>(runner_, [load = load_](std::stop_token) { return load(); });
    continueOnThreadOf(this, loaded, [this](const InstallationFacts& facts) {
        facts_ = facts;
        if (encoders_) facts_->gpuEncoders = encoders_;
        Q_EMIT this->loaded();
    });
    if (!gpuEncoders_) return;
    continueOnThreadOf(this, gpuEncoders_(), [this](const QString& encoders) {
        encoders_ = encoders;
        if (!facts_) return;
        facts_->gpuEncoders = encoders;
        Q_EMIT this->loaded();
    });
}

OnlineServicesHealthLine::OnlineServicesHealthLine(InstallationFactsLoader& loader, QString apiHost, QWidget* parent)
    : QWidget(parent), loader_(loader), apiHost_(std::move(apiHost)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    icon_ = new QLabel(this);
    line->addWidget(icon_, 0, Qt::AlignTop);
    text_ = toneLabel(QString(), 12, TextTone::Primary, 400, this);
    text_->setObjectName(QStringLiteral("online-services-health"));
    line->addWidget(text_, 1);
    connect(&loader_, &InstallationFactsLoader::loaded, this, &OnlineServicesHealthLine::refresh);
    new RestyleHook(this, [this] { refresh(); });
    refresh();
}

QString OnlineServicesHealthLine::sentence() const { return text_->text(); }

void OnlineServicesHealthLine::refresh() {
    const auto& facts = loader_.facts();
    const ServiceHealth health = onlineServicesHealth(facts ? facts->apiLatency : std::nullopt, apiHost_,
                                                      QDateTime::currentDateTime());
    text_->setText(onlineServicesSentence(health));
    // Information in the secondary text colour, a green check, an amber
    // warning, a red error.
    const AppPalette palette = paletteOf(this);
    Glyph glyph = Glyph::Info;
    QColor colour = palette.textSecondaryColor();
    switch (health) {
        case ServiceHealth::noRecentData:
            break;
        case ServiceHealth::ok:
            glyph = Glyph::Check;
            colour = palette.successColor();
            break;
        case ServiceHealth::unreachable:
            glyph = Glyph::Warning;
            colour = palette.amberAccentColor();
            break;
        case ServiceHealth::degraded:
            glyph = Glyph::Error;
            colour = palette.errorTextColor();
            break;
    }
    icon_->setPixmap(glyphPixmap(glyph, colour, 16, devicePixelRatioF()));
}

DiagnosticsFactRows::DiagnosticsFactRows(InstallationFactsLoader& loader, QString apiHost, QWidget* parent)
    : QWidget(parent), loader_(loader), apiHost_(std::move(apiHost)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    schema_ = toneLabel(kLoading, 12, TextTone::Primary);
    file_ = toneLabel(kLoading, 12, TextTone::Primary);
    encoders_ = toneLabel(kLoading, 12, TextTone::Primary);
    column->addWidget(aboutFactRow(QStringLiteral("DB schema"), schema_, FactFace::monospacedValue));
    column->addWidget(aboutFactRow(QStringLiteral("DB file"), file_, FactFace::monospacedValue));
    column->addWidget(aboutFactRow(QStringLiteral("GPU encoders"), encoders_, FactFace::proportional));
    auto* copy = secondaryButton(QStringLiteral("Copy to clipboard"), this);
    copy->setObjectName(QStringLiteral("copy-diagnostics-summary"));
    connect(copy, &QPushButton::clicked, this, &DiagnosticsFactRows::copySummary);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(&loader_, &InstallationFactsLoader::loaded, this, &DiagnosticsFactRows::refresh);
    refresh();
}

void DiagnosticsFactRows::refresh() {
    const auto& facts = loader_.facts();
    if (!facts) return;
    schema_->setText(facts->dbSchemaVersion ? u"v" + QString::number(*facts->dbSchemaVersion) : kLoading);
    file_->setText(shownOrLoading(facts->dbPath));
    encoders_->setText(shownOrLoading(facts->gpuEncoders));
}

void DiagnosticsFactRows::copySummary() {
    const InstallationFacts facts = loader_.facts().value_or(InstallationFacts{});
    QApplication::clipboard()->setText(diagnosticsSummaryText(facts, apiHost_, QDateTime::currentDateTime()));
    NoticeHost::of(this)->show({QStringLiteral("Copied diagnostics"), nullptr, NoticeSeverity::Success},
                               std::chrono::milliseconds(3500));
}

ApiLatencyList::ApiLatencyList(InstallationFactsLoader& loader, QWidget* parent) : QWidget(parent), loader_(loader) {
    lines_ = new QVBoxLayout(this);
    lines_->setContentsMargins(0, 0, 0, 0);
    connect(&loader_, &InstallationFactsLoader::loaded, this, &ApiLatencyList::refresh);
    refresh();
}

void ApiLatencyList::refresh() {
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& facts = loader_.facts();
    if (!facts || !facts->apiLatency) {
        lines_->addWidget(toneLabel(kLoading, 12, TextTone::Secondary));
        return;
    }
    if (facts->apiLatency->empty()) {
        lines_->addWidget(toneLabel(QStringLiteral("No statistics yet. They appear after the first network call, "
                                                   "such as a metadata lookup."),
                                    12, TextTone::Secondary));
        return;
    }
    for (const auto& [host, record] : hostsByLatestExchange(*facts->apiLatency)) {
        QLabel* statistics = toneLabel(latencyStatisticsText(record), 12, TextTone::Primary);
        statistics->setObjectName(QStringLiteral("api-latency-line"));
        lines_->addWidget(aboutFactRow(host, statistics, FactFace::monospaced));
    }
}

}  // namespace vlx::support
