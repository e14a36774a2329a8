#include "app/subtitles/ui/speech/model_view_parts.h"

#include "app/subtitles/speech/speech_models_overview.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/link_button.h"

#include <QColor>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace vlx {

QWidget* modelLicenceLink(const ModelProfile& profile, LicenceWording wording) {
    // In the accent colour when it leads somewhere, muted (and inert) when not.
    auto* link = new LinkButton(QStringLiteral("Licence: ") + licenceName(profile.license, wording), nullptr, 11);
    link->setObjectName(QStringLiteral("model-licence-") + profile.profileId);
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
