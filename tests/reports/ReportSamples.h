#pragma once
// Results and a learner for the report tests and the report screenshots.
#include "ResultReports.h"
#include "StrUtils.h"
#include "UResults.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <vector>

namespace kvtest {

// The text of a PDF (one page, or all with page 0), read back with pdftotext (poppler-utils).
inline QString PdfText(const QString &pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool HavePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Results dated from 1 March 2026 on, one every day; every fourth a passed typing test.
inline std::vector<std::unique_ptr<kv::TResultItem>> SomeResults(int count)
{
    std::vector<std::unique_ptr<kv::TResultItem>> list;
    const double start = kv::DateTimeToDayCount(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    for (int i = 0; i < count; ++i) {
        auto r = std::make_unique<kv::TResultItem>(i);
        const bool test = i % 4 == 3;
        r->DataFormat = test ? QStringLiteral("TEST") : QStringLiteral("TEXT");
        r->Course = i % 2 ? QStringLiteral("German basics") : QStringLiteral("Numbers and signs");
        r->TestName = test ? QStringLiteral("The quick fox") : QString();
        r->Lesson = 1 + i % 5;
        r->Exercise = 1 + i % 3;
        r->Event = 1;
        r->DateTime = start + i;
        r->Duration = 60 + 15 * i;
        r->GrossSpeed = 120 + 5 * i;
        r->NetSpeed = 100 + 5 * i;
        r->Accuracy = 88 + i % 10;
        r->Passed = test;
        list.push_back(std::move(r));
    }
    return list;
}

inline QList<const kv::TResultItem *> View(const std::vector<std::unique_ptr<kv::TResultItem>> &list)
{
    QList<const kv::TResultItem *> v;
    for (const auto &r : list)
        v.append(r.get());
    return v;
}

inline kv::TReportLearner Learner(const QString &name = QStringLiteral("Anna Example"))
{
    return {name, QStringLiteral("WPM"), [](double cpm) { return int(cpm / 5); }};
}

}  // namespace kvtest
