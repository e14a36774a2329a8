#pragma once

#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {

// Every entry under `root` by its relative path: a file by its content, a
// link by where it points, a folder as such. Two equal trees mean nothing was
// moved, overwritten or left behind.
inline QMap<QString, QByteArray> treeOf(const QString& root) {
    QMap<QString, QByteArray> tree;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString relative = QDir(root).relativeFilePath(entry.filePath());
        if (entry.isSymLink()) {
            tree.insert(relative, "link to " + entry.symLinkTarget().toUtf8());
        } else if (entry.isDir()) {
            tree.insert(relative, "folder");
        } else {
            tree.insert(relative, readFile(entry.filePath()));
        }
    }
    return tree;
}

// A temporary folder of files that each hold their own relative path, so a
// test sees which file ended up where.
class MoverFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }
    QString make(const QString& relative) const { return writeFile(dir_.path(), relative, relative.toUtf8()); }
    QMap<QString, QByteArray> tree() const { return treeOf(dir_.path()); }

    QTemporaryDir dir_;
};

}  // namespace vlx::test
