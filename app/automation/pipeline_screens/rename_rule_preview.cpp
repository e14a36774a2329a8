/*
 * Catches std::exception and nothing wider, so a bad rule costs one logged warning and not the
 * whole preview; anything else thrown reaches the caller.
 */
#include "app/automation/pipeline_screens/rename_rule_preview.h"

#include "app/naming/engine/rename_rule_engine.h"

#include <QDebug>

#include <exception>

namespace vlx {

QString previewRenameRule(const RenameRule& rule, const QString& name, qint64 counter) {
    try {
        return applyRenameRule(rule, name, counter);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("previewRenameRule: ") + QString::fromUtf8(error.what());
        return name;
    }
}

}  // namespace vlx
