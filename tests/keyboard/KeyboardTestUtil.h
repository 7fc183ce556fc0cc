#pragma once
// Helpers of the keyboard tests: error capture, layouts written on the fly.
#include "KeyDataExt.h"
#include "Services.h"
#include "SystemKeyboard.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace kvtest {

// Records every error report instead of showing a box.
class ErrorCapture {
public:
    struct Report {
        int code;
        QString detail;
    };
    ErrorCapture()
    {
        kv::SetErrorReporter(
            [this](int code, const QString &detail) {
                reports.push_back({code, detail});
                return code;
            },
            [this](int code, int second) {
                reports.push_back({code, QString::number(second)});
                return code;
            });
    }
    ~ErrorCapture() { kv::SetErrorReporter({}, {}); }
    std::vector<Report> reports;
};

// A layout file in a temporary folder, lines joined with CR LF.
inline QString WriteLayout(const QTemporaryDir &dir, const QString &name, const QStringList &lines)
{
    const QString path = dir.filePath(name);
    WriteBytes(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return path;
}

// Each keyboard test runs against the fake system layout, US unless it says otherwise.
class KeyboardTest : public ::testing::Test {
protected:
    kv::FakeSystemKeyboard system{QStringLiteral("us")};
    kv::ScopedSystemKeyboard installed{&system};
    ErrorCapture errors;
    QTemporaryDir tmp;

    std::shared_ptr<kv::TKeyDataExt> Load(const QString &path)
    {
        int result = 0;
        auto data = kv::LoadKeyData(path, &result);
        EXPECT_EQ(result, 1) << qPrintable(path);
        EXPECT_TRUE(errors.reports.empty());
        return data;
    }
};

}  // namespace kvtest
