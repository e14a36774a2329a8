#include "app/yard/library_diff/library_diff_change_text.h"

#include "app/browse/video_picker/library_picker.h"

#include <QStringList>

#include <cstdlib>

namespace vlx {
namespace {

const QString kSeparator = QStringLiteral("  ·  ");

QString matchText(const std::optional<QString>& match) {
    return match ? *match : QStringLiteral("?");
}

QStringList metadataDetails(const LibraryDiffEntry& entry) {
    QStringList details;
    if (entry.sizeBefore && entry.sizeNow && *entry.sizeBefore != *entry.sizeNow) {
        const qint64 difference = *entry.sizeNow - *entry.sizeBefore;
        details << (difference > 0 ? QStringLiteral("+") : QStringLiteral("−")) +
                       librarySizeDifferenceText(std::llabs(difference));
    }
    if (entry.matchBefore != entry.matchNow) {
        details << QStringLiteral("match ") + matchText(entry.matchBefore) + QStringLiteral(" → ") +
                       matchText(entry.matchNow);
    }
    return details;
}

}  // namespace

QString librarySizeDifferenceText(qint64 bytes) {
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    constexpr qint64 gib = mib * 1024;
    if (bytes < kib) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mib) return QString::number(static_cast<double>(bytes) / kib, 'f', 0) + QStringLiteral(" KB");
    if (bytes >= gib) return QString::number(static_cast<double>(bytes) / gib, 'f', 2) + QStringLiteral(" GB");
    return QString::number(static_cast<double>(bytes) / mib, 'f', 1) + QStringLiteral(" MB");
}

QString libraryDiffChangeText(const LibraryDiffEntry& entry) {
    const QString name = basenameWithPreferredCase(entry.path, entry.storedName.value_or(QString()).trimmed());
    switch (entry.change) {
        case LibraryDiffChange::added:
            return QStringLiteral("+  ") + name + kSeparator + entry.kind;
        case LibraryDiffChange::removed:
            return QStringLiteral("−  ") + name + kSeparator + QStringLiteral("was ") + entry.kind;
        case LibraryDiffChange::reclassified:
            return QStringLiteral("↻  ") + name + kSeparator + entry.kindBefore + QStringLiteral(" → ") + entry.kind;
        case LibraryDiffChange::metadataChanged: {
            const QStringList details = metadataDetails(entry);
            const QString text = QStringLiteral("Δ  ") + name;
            return details.isEmpty() ? text : text + kSeparator + details.join(kSeparator);
        }
    }
    return name;
}

}  // namespace vlx
