/*
 * Turns stored typing results into reports for the renderer. DiplomaReport builds a framed,
 * landscape certificate for one result out of centred blocks. ResultsReport filters and date-sorts
 * many results and adds a summary fields block, then either an empty-state message or a net-speed
 * chart, an optional difficult-keys chart and a table with one row per result. The learner's Speed
 * function, when set, converts each speed figure, and SpeedUnit labels it. Charts are drawn later
 * through closures that share TGraphPicture objects.
 */
#include "ResultReports.h"

#include "Diffkeys.h"
#include "GraphPicture.h"
#include "ResultFeedback.h"
#include "StrUtils.h"
#include "UResults.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace kv {

namespace {

QString SpeedText(const TReportLearner &l, int cpm)
{
    // Without a conversion and with an empty unit, 240 becomes "240".
    const int v = l.Speed ? l.Speed(cpm) : cpm;
    return l.SpeedUnit.isEmpty() ? QString::number(v) : QStringLiteral("%1 %2").arg(v).arg(l.SpeedUnit);
}

QString DateText(double dayCount, QLocale::FormatType format = QLocale::ShortFormat)
{
    // The stored day count is turned into a date and written in the current locale.
    return QLocale().toString(DayCountToDateTime(dayCount).date(), format);
}

QString DurationText(int seconds)
{
    return MinutesSeconds(seconds);
}

QString ReportLearnerName(const TReportLearner &l)
{
    // A blank or whitespace-only name gets a placeholder; any other name is kept untrimmed.
    return l.Name.trimmed().isEmpty() ? QCoreApplication::translate("TResultReports", "Unnamed learner") : l.Name;
}

}  // namespace

bool IsTestResult(const TResultItem &r)
{
    // Only TEST and EXAM results count as tests, which decides the course text and the Passed cell
    // in the table.
    return r.DataFormat == QLatin1String("TEST") || r.DataFormat == QLatin1String("EXAM");
}

TReport DiplomaReport(const TResultItem &r, const TReportLearner &learner, const TReportSource &source,
                      const QStringList &criteria)
{
    TReport rep;
    rep.Title = QCoreApplication::translate("TResultReports", "Diploma");
    rep.Landscape = true;
    rep.Framed = true;
    rep.Logo = source.Logo;
    // The helper returns the added block so a caller can still set FitOneLine on it.
    auto centred = [&](TReportBlock::Kind kind, const QString &text, double size, bool bold = false) -> TReportBlock & {
        TReportBlock &b = rep.Add(kind, text);
        b.PointSize = size;
        b.Bold = bold;
        b.Centered = true;
        return b;
    };
    rep.AddSpace(4);
    centred(TReportBlock::Paragraph, QCoreApplication::translate("TResultReports", "This is to certify that"), 14);
    centred(TReportBlock::Heading, ReportLearnerName(learner), 28, true).FitOneLine = true;
    centred(TReportBlock::Paragraph, QCoreApplication::translate("TResultReports", "has passed the typing test"), 14);
    // The test name falls back to IDName when empty.
    centred(TReportBlock::Heading, r.TestName.isEmpty() ? r.IDName : r.TestName, 20, true).FitOneLine = true;
    rep.AddSpace(3);
    QList<QPair<QString, QString>> fields{
        {QCoreApplication::translate("TResultReports", "Date"), DateText(r.DateTime, QLocale::LongFormat)},
        {QCoreApplication::translate("TResultReports", "Duration"), DurationText(r.Duration)},
        {QCoreApplication::translate("TResultReports", "Net speed"), SpeedText(learner, r.NetSpeed)},
        {QCoreApplication::translate("TResultReports", "Gross speed"), SpeedText(learner, r.GrossSpeed)},
        {QCoreApplication::translate("TResultReports", "Accuracy"), QStringLiteral("%1 %").arg(r.Accuracy)},
    };
    // Met criteria are joined into one value, one per line.
    if (!criteria.isEmpty())
        fields.append({QCoreApplication::translate("TResultReports", "Criteria met"), criteria.join(u'\n')});
    TReportBlock &f = rep.AddFields(fields);
    f.Centered = true;
    f.PointSize = 13;
    if (!source.Name.isEmpty()) {
        rep.AddSpace(4);
        centred(TReportBlock::Paragraph, source.Name, 12).FitOneLine = true;
    }
    return rep;
}

bool TResultsFilter::Matches(const TResultItem &r) const
{
    // Unreadable items never match; the course compares case-insensitively and an empty course
    // matches all; an invalid From or To leaves that end open, and both bounds are inclusive.
    if (!r.Readable())
        return false;
    if (!Course.isEmpty() && r.Course.compare(Course, Qt::CaseInsensitive) != 0)
        return false;
    const QDate d = DayCountToDateTime(r.DateTime).date();
    return (!From.isValid() || d >= From) && (!To.isValid() || d <= To);
}

TReport ResultsReport(const QList<const TResultItem *> &all, const TReportLearner &learner,
                      const TReportSource &source, const TResultsFilter &filter, const TDifficultKeys *keys)
{
    QList<const TResultItem *> results;
    // Null entries are skipped.
    for (const TResultItem *r : all)
        if (r && filter.Matches(*r))
            results.append(r);
    // The stable sort keeps the given order for equal times.
    std::stable_sort(results.begin(), results.end(),
                     [](const TResultItem *a, const TResultItem *b) { return a->DateTime < b->DateTime; });

    TReport rep;
    rep.Title = QCoreApplication::translate("TResultReports", "Results of %1").arg(ReportLearnerName(learner));
    rep.Footer = source.Name;
    rep.Logo = source.Logo;
    QList<QPair<QString, QString>> fields{{QCoreApplication::translate("TResultReports", "Learner"), ReportLearnerName(learner)}};
    if (!learner.SpeedUnit.isEmpty())
        fields.append({QCoreApplication::translate("TResultReports", "Speed unit"), learner.SpeedUnit});
    fields.append({QCoreApplication::translate("TResultReports", "Course"), filter.Course.isEmpty() ? QCoreApplication::translate("TResultReports", "All courses") : filter.Course});
    // Period shows only with at least one bound; a missing bound leaves its side of the dash
    // blank.
    if (filter.From.isValid() || filter.To.isValid())
        fields.append({QCoreApplication::translate("TResultReports", "Period"), QStringLiteral("%1 – %2").arg(
                                         filter.From.isValid() ? QLocale().toString(filter.From, QLocale::ShortFormat) : QString(),
                                         filter.To.isValid() ? QLocale().toString(filter.To, QLocale::ShortFormat) : QString())});
    fields.append({QCoreApplication::translate("TResultReports", "Results"), QString::number(results.size())});
    rep.AddFields(fields);

    // With no results the report holds only the summary and a centred message: no charts and no
    // table.
    if (results.isEmpty()) {
        rep.AddSpace(20);
        TReportBlock &b = rep.Add(TReportBlock::Heading, QCoreApplication::translate("TResultReports", "No results to report"));
        b.Centered = true;
        TReportBlock &p = rep.Add(TReportBlock::Paragraph,
                                  QCoreApplication::translate("TResultReports", "This profile has no results for the chosen course and period yet."));
        p.Centered = true;
        return rep;
    }

    // Net speed over time: the latest results, one point each, drawn as the result views do.
    constexpr int kChartPoints = 30;
    auto chart = std::make_shared<TGraphPicture>();
    chart->Type = TGraphPicture::gtLine;
    int most = 1;
    QList<const TResultItem *> typed;
    // GAME results stay out of the chart but remain in the table.
    for (const TResultItem *r : results)
        if (r->DataFormat != QLatin1String("GAME"))
            typed.append(r);
    // Only the latest 30 typed results are charted.
    const qsizetype first = std::max<qsizetype>(0, typed.size() - kChartPoints);
    // About ten dates under the chart, the latest always among them.
    const qsizetype every = std::max<qsizetype>(1, (typed.size() - first + 9) / 10);
    for (qsizetype i = first; i < typed.size(); ++i) {
        const int v = learner.Speed ? learner.Speed(typed[i]->NetSpeed) : typed[i]->NetSpeed;
        most = std::max(most, v);
        const QDate d = DayCountToDateTime(typed[i]->DateTime).date();
        // A point is labelled when its distance from the latest is a multiple of every, so the
        // latest always is.
        chart->AddValue((typed.size() - 1 - i) % every == 0 ? d.toString(QStringLiteral("d.M.")) : QString(), false, v);
    }
    // The axis top is the next whole step above most: 187 gives step 25 and top 200, while 200
    // gives top 225.
    const int step = most <= 50 ? 10 : most <= 200 ? 25 : 50;
    chart->MaxValue = (most / step + 1) * step;
    chart->VValueInterval = step;
    chart->VGraphPen = QPen(QColor(30, 90, 170), 2);
    // Unit and font are set at draw time, since unit depends on the target's dpi.
    rep.AddPicture(55, [chart](QPainter &p, const QRectF &rect, double unit) {
        chart->Unit = unit;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(7);
        chart->VLineFont = f;
        chart->Paint(p, rect, f);
    }, QCoreApplication::translate("TResultReports", "Net speed over time (%1)").arg(learner.SpeedUnit.isEmpty() ? QCoreApplication::translate("TResultReports", "characters per minute") : learner.SpeedUnit));

    if (keys) {
        QString shown;
        const TChartData data = DiffKeysGraph(*keys, 8, shown, 0, QString(), QString());
        // The keys picture is added only when DiffKeysGraph reports keys in shown.
        if (!shown.isEmpty()) {
            auto graph = std::make_shared<TGraphPicture>();
            graph->SetData(data);
            graph->VGraphBrush = QBrush(QColor(255, 140, 60));
            rep.AddPicture(50, [graph](QPainter &p, const QRectF &rect, double unit) {
                graph->Unit = unit;
                QFont f(QStringLiteral("DejaVu Sans"));
                f.setPointSizeF(8);
                graph->VLineFont = f;
                graph->VLineFont.setBold(true);
                graph->Paint(p, rect, f);
            }, QCoreApplication::translate("TResultReports", "Difficult keys"));
        }
    }

    TReportTable t;
    // Column captions: short forms, the columns are narrow.
    static const struct {
        const char *source, *comment;
    } columns[] = {
        QT_TRANSLATE_NOOP3("TResultReports", "Date", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Course", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Lesson", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Exercise", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Drill", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Format", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Duration", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Gross speed", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Net speed", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Accuracy", "column"),
        QT_TRANSLATE_NOOP3("TResultReports", "Passed", "column"),
    };
    for (const auto &c : columns)
        t.Header << QCoreApplication::translate("TResultReports", c.source, c.comment);
    // Eleven shares for the eleven captions; Date and Course are widest.
    t.Widths = {1.6, 2.3, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.2, 1.1};
    // Lesson, Exercise, Drill, Duration, both speeds and Accuracy are right-aligned.
    t.RightAligned = {2, 3, 4, 6, 7, 8, 9};
    for (const TResultItem *r : results) {
        const bool test = IsTestResult(*r);
        // Tests show their test name in the Course column when it is set.
        const QString course = test && !r->TestName.isEmpty() ? r->TestName : r->Course;
        // The Passed cell stays empty for results that are not tests.
        t.Rows.append(QStringList{DateText(r->DateTime), course, QString::number(r->Lesson),
                                  QString::number(r->Exercise), QString::number(r->Event), r->DataFormat,
                                  DurationText(r->Duration), QString::number(learner.Speed ? learner.Speed(r->GrossSpeed) : r->GrossSpeed),
                                  QString::number(learner.Speed ? learner.Speed(r->NetSpeed) : r->NetSpeed),
                                  QStringLiteral("%1 %").arg(r->Accuracy),
                                  test ? (r->Passed ? QCoreApplication::translate("TResultReports", "yes") : QCoreApplication::translate("TResultReports", "no")) : QString()});
    }
    rep.AddTable(t);
    return rep;
}

}  // namespace kv
