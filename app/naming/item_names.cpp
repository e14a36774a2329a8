/*
 * Names an item by recombining a cleaned stem with the item's extension; itemDisplayName goes
 * through itemSaveName only when no proposed name exists.
 */
#include "app/naming/item_names.h"

#include "app/catalog/names/naming_text.h"

namespace vlx {

QString itemSaveName(const QString& typed, const QString& extension) {
    const QString name = typed.trimmed();
    const QString ext = extension.trimmed();
    if (!ext.isEmpty() && ext.size() < name.size() && name.endsWith(ext, Qt::CaseInsensitive)) {
        const QString stem = sanitizeFileName(name.chopped(ext.size()));
        // With ".mkv" stored, "Heat.MKV" becomes "Heat.mkv"; an emptied stem yields nothing, not a
        // bare extension.
        return stem.isEmpty() ? QString() : capNameBytes(stem + ext);
    }
    return sanitizeFileName(name);
}

QString itemDisplayName(const MediaItem& item) {
    if (const QString proposed = item.newName.value_or(QString()).trimmed(); !proposed.isEmpty()) return proposed;
    return itemSaveName(item.fileName, item.extension);
}

}  // namespace vlx
