/*
 * Answers whether two paths are one file and whether two files hold equal bytes. The first check
 * goes from cheap to costly: equal text, resolved paths, then file identity. The second reads both
 * files in step and ends at the first difference.
 */
#include "app/trash/duplicates/same_file_checks.h"

#include "app/platform/file_ops/file_identity.h"

#include <QFile>
#include <QFileInfo>

namespace vlx {

namespace {

constexpr qint64 kBlockSize = 1 << 20;

QString resolved(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace

bool pathsNameSameFile(const QString& one, const QString& other) {
    if (one == other) return true;
    const QString oneResolved = resolved(one);
    const QString otherResolved = resolved(other);
    // A path that does not exist resolves to an empty text; without this test two missing files
    // would count as the same one.
    if (oneResolved.isEmpty() || otherResolved.isEmpty()) return false;
    if (oneResolved == otherResolved) return true;
    const auto oneIdentity = fileIdentity(oneResolved);
    // The first operand keeps two unreadable identities, both empty, from comparing as equal.
    return oneIdentity && oneIdentity == fileIdentity(otherResolved);
}

Result<bool> filesHaveSameContent(const QString& one, const QString& other, std::stop_token stop) {
    QFile first(one);
    QFile second(other);
    if (!first.open(QIODevice::ReadOnly)) return tl::make_unexpected(first.errorString());
    if (!second.open(QIODevice::ReadOnly)) return tl::make_unexpected(second.errorString());
    if (first.size() != second.size()) return false;
    while (!first.atEnd()) {
        if (stop.stop_requested()) return tl::make_unexpected(QStringLiteral("the comparison was stopped"));
        const QByteArray firstBlock = first.read(kBlockSize);
        const QByteArray secondBlock = second.read(kBlockSize);
        if (first.error() != QFileDevice::NoError) return tl::make_unexpected(first.errorString());
        if (second.error() != QFileDevice::NoError) return tl::make_unexpected(second.errorString());
        if (firstBlock != secondBlock) return false;
        // Two empty blocks mean that neither file yields more, so the loop ends even if the first
        // does not report its end.
        if (firstBlock.isEmpty()) break;
    }
    return second.atEnd();
}

}  // namespace vlx
