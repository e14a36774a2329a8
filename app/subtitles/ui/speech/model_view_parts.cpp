#include "app/subtitles/ui/speech/model_view_parts.h"

#include "app/subtitles/speech/speech_models_overview.h"
#include "app/ui_kit/basic_controls.h"

#include <QColor>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace vlx {

QWidget* modelLicenceLink(const ModelProfile& profile) {
    auto* link = new QPushButton(QStringLiteral("Licence: ") + licenceName(profile.license));
    link->setObjectName(QStringLiteral("model-licence-") + profile.profileId);
    link->setFlat(true);
    const QString address = profile.licenseUrl.trimmed();
    link->setEnabled(!address.isEmpty());
    QObject::connect(link, &QPushButton::clicked, link, [address] { QDesktopServices::openUrl(QUrl(address)); });
    return link;
}

QLabel* colouredLabel(const QString& text, double size, PaletteColour colour, int weight) {
    QLabel* label = toneLabel(text, size, TextTone::Primary, weight);
    setTextTone(label, std::move(colour));
    return label;
}

}  // namespace vlx
