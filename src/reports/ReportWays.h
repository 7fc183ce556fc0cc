#pragma once
// Which ways out a report has: printing and saving as PDF, each switched off by the
// installation's settings. A way switched off is not offered at all.
#include <QString>

#include <functional>

namespace kv {

struct TReportWays {
    bool Print = true;
    bool Pdf = true;
    bool Any() const { return Print || Pdf; }
};

// setting answers a global setting's value (0: off). "DisablePDF" and "DisablexxPDF" both
// switch PDF off; "DisablePrintReport" switches printing off.
inline TReportWays ReportWaysFrom(const std::function<int(const QString &)> &setting)
{
    TReportWays w;
    w.Print = setting(QStringLiteral("DisablePrintReport")) == 0;
    w.Pdf = setting(QStringLiteral("DisablePDF")) == 0 && setting(QStringLiteral("DisablexxPDF")) == 0;
    return w;
}

}  // namespace kv
