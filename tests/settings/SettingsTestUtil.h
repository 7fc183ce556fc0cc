#pragma once
// Copies of fixture installations, so tests that write never touch the fixtures.
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kvtest {

inline void CopyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + u'/' + QDir(from).relativeFilePath(src);
        if (QFileInfo(src).isDir())
            QDir().mkpath(dst);
        else
            ASSERT_TRUE(QFile::copy(src, dst)) << dst.toStdString();
    }
}

// A fixture folder copied into dir; answers the copy's path.
inline QString CopyFixture(const QTemporaryDir &dir, const QString &fixture)
{
    const QString to = dir.path() + u'/' + QFileInfo(fixture).fileName();
    CopyTree(FixturePath(fixture), to);
    return to;
}

}  // namespace kvtest
