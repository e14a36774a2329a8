#include "app/naming/engine/generated_name.h"

#include "app/catalog/names/naming_text.h"
#include "app/core/file_name_split.h"

namespace vlx {

QString fileNameExtension(const QString& name) {
    const qsizetype segmentStart = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1;
    return dottedExtensionOf(name.mid(segmentStart));
}

QString fileNameStem(const QString& name) {
    return name.left(name.size() - fileNameExtension(name).size());
}

QString finishGeneratedName(const QString& generated, const QString& original) {
    if (generated == original) return original;
    // The stem is judged before cleaning: the cleaner drops leading dots, so
    // ".mkv" would otherwise pass as a name "mkv" without its extension.
    const qsizetype dot = generated.lastIndexOf(u'.');
    if (sanitizeFileName(dot < 0 ? generated : generated.left(dot)).isEmpty()) return original;
    const QString cleaned = sanitizeFileName(generated);
    return cleaned.isEmpty() ? original : cleaned;
}

}  // namespace vlx
