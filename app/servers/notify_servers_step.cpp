/*
 * Translates between the step's settings map and a selection of servers. Both directions use the
 * same key, and both treat the absence of ids as "every server".
 */
#include "app/servers/notify_servers_step.h"

#include <QVariantList>

#include <cmath>

namespace vlx::servers {
namespace {

const QString kNotifyServerIdsKey = QStringLiteral("serverIds");

// Accepts integers and whole doubles: 3.0 gives 3, while 3.5 and the text "3" give nothing. The
// bound lies just under 2^53, up to which a double holds whole numbers exactly, and keeps the cast
// in range.
std::optional<qint64> notifyServerIdOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return value.toLongLong();
        case QMetaType::Double: {
            const double number = value.toDouble();
            if (std::isfinite(number) && std::floor(number) == number && std::abs(number) < 9.0e15) {
                return static_cast<qint64>(number);
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

NotifyServersSelection notifySelectionFromSettings(const QVariantMap& settings) {
    NotifyServersSelection selection;
    const QVariant ids = settings.value(kNotifyServerIdsKey);
    if (ids.typeId() != QMetaType::QVariantList || ids.toList().isEmpty()) return selection;
    // Set before the entries are read, so a list with no usable id gives an empty choice. The set
    // drops duplicates.
    selection.notifyAll = false;
    for (const QVariant& entry : ids.toList()) {
        if (const auto id = notifyServerIdOf(entry)) selection.selectedIds.insert(*id);
    }
    return selection;
}

QVariantMap notifySettingsFor(const NotifyServersSelection& selection) {
    // Ids held while notifyAll is on are not written, so they last only in the selection itself.
    if (selection.notifyAll || selection.selectedIds.empty()) return {};
    QVariantList ids;
    for (const qint64 id : selection.selectedIds) ids.append(id);
    return {{kNotifyServerIdsKey, ids}};
}

}  // namespace vlx::servers
