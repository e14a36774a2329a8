/*
 * Builds a readable graphics adapter name from kernel, driver and PCI id text files, without
 * starting a program. readGpuName asks nvidiaDriverModel first, then walks the DRM cards for a
 * display-class device; that device supplies the kernel driver and, when no model was found, the
 * ids that pciIdName looks up. An unreadable file counts as empty text, so a failed source falls
 * through to the next.
 */
#include "app/media/transcode/gpu_adapter_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vlx {

namespace {

QString readSmallText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(64 * 1024));
}

QString hexId(const QString& path) {
    // A file holding "0x10DE" and a newline gives "10de", the bare lower-case form that the id
    // list and vendorWord are compared with.
    QString text = readSmallText(path).trimmed().toLower();
    if (text.startsWith(QLatin1String("0x"))) text = text.mid(2);
    return text;
}

// "Model:  NVIDIA GeForce RTX 3060" of the proprietary driver's report.
std::optional<QString> nvidiaDriverModel(const QString& root) {
    const QDir gpus(root + QStringLiteral("/proc/driver/nvidia/gpus"));
    // Sorting by name makes the same card win on each call.
    for (const QString& entry : gpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString text = readSmallText(gpus.filePath(entry) + QStringLiteral("/information"));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("Model:"))) continue;
            const QString model = line.mid(6).trimmed();
            if (!model.isEmpty()) return model;
        }
    }
    return std::nullopt;
}

// The device's name in the PCI id list: the vendor line "10de  NVIDIA
// Corporation", then its devices as tab-indented "2504  GA106 [...]".
std::optional<QString> pciIdName(const QString& root, const QString& vendor, const QString& device) {
    for (const char* list : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        QFile file(root + QString::fromLatin1(list));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QString vendorName;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).chopped(1);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            if (!line.startsWith(QLatin1Char('\t'))) {
                // The next unindented line starts another vendor. Stopping here keeps an equal
                // device id under that vendor from matching.
                if (!vendorName.isEmpty()) break;
                if (line.startsWith(vendor + QLatin1Char(' '))) vendorName = line.mid(vendor.size()).trimmed();
                continue;
            }
            // Subsystem lines start with two tabs, so they can't match one tab followed by the id.
            if (!vendorName.isEmpty() && line.startsWith(QLatin1Char('\t') + device + QLatin1Char(' '))) {
                return vendorName + QLatin1Char(' ') + line.mid(device.size() + 1).trimmed();
            }
        }
        // The vendor is listed but the device is not: the vendor's name alone is still an answer.
        if (!vendorName.isEmpty()) return vendorName;
    }
    return std::nullopt;
}

QString vendorWord(const QString& vendor) {
    if (vendor == QLatin1String("10de")) return QStringLiteral("NVIDIA");
    if (vendor == QLatin1String("8086")) return QStringLiteral("Intel");
    if (vendor == QLatin1String("1002")) return QStringLiteral("AMD");
    return QStringLiteral("Display adapter");
}

}  // namespace

std::optional<QString> readGpuName(const QString& systemRoot) {
    // An empty root makes the joined paths start with one slash instead of two.
    const QString root = systemRoot == QLatin1String("/") ? QString() : systemRoot;
    const QDir drm(root + QStringLiteral("/sys/class/drm"));
    std::optional<QString> name = nvidiaDriverModel(root);
    QString driver;
    for (const QString& card : drm.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (card.contains(QLatin1Char('-'))) continue;  // a connector such as card0-HDMI-A-1
        const QString device = drm.filePath(card) + QStringLiteral("/device");
        // PCI base class 03 is a display controller: "0x030000" arrives here as "030000".
        if (!hexId(device + QStringLiteral("/class")).startsWith(QLatin1String("03"))) continue;
        const QString vendor = hexId(device + QStringLiteral("/vendor"));
        // The walk also runs when the model is already known, because the driver suffix still has
        // to be found.
        if (!name) {
            name = pciIdName(root, vendor, hexId(device + QStringLiteral("/device"))).value_or(vendorWord(vendor));
        }
        // The entry links to the bound driver's directory, whose last path part is the driver's
        // name. Without a link the name is empty and no suffix is added.
        driver = QFileInfo(QFileInfo(device + QStringLiteral("/driver")).symLinkTarget()).fileName();
        break;
    }
    if (!name) return std::nullopt;
    if (!driver.isEmpty()) *name += QStringLiteral(" [") + driver + QLatin1Char(']');
    return name;
}

}  // namespace vlx
