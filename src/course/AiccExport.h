#pragma once
// The course described for learning-management systems: the AICC course structure files
// ".crs", ".cst", ".au" and ".des", one assignable unit per lesson, and the three settings
// files the network edition's server reads beside them. See docs/aicc.md.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class TContents;

// The launch address of every unit when the policy has no "AUrl".
inline const QString kDefaultAiccLaunchUrl = QStringLiteral("http://localhost/kestrova/loader.html");

struct AiccOptions {
    // Named in the ".crs" head; the program's own when empty.
    QString version;
    QString build;
    // The ".crs" date line; today in the system's short format when empty.
    QString dateText;
    // Policy texts ("AUrl", "keyboardlayout", "OstrelID10" ...); the course environment's
    // policy when unset.
    std::function<QString(const QString &name)> policyText;
    // Whether the server's settings files are made; the policy's "ostrelmode" when unset.
    std::optional<bool> companions;
};

// The course language as the server names it ("eng" -> "uk" ...).
QString AiccLanguageCode(const QString &lang);
// Four digits from the identifier's character codes, or a fixed number the policy gives it.
QString AiccCourseNumber(const QString &courseId, const std::function<QString(const QString &)> &policyText);
QString AiccCourseId(const TContents &course, const AiccOptions &options);

struct AiccFile {
    QString suffix; // ".crs" ...
    QByteArray bytes;
};

struct AiccTexts {
    std::vector<AiccFile> tables;     // ".crs", ".cst", ".au", ".des"
    std::vector<AiccFile> companions; // ".1.base", ".1.def", ".2.def"; empty when not made
    QString courseId;
    // Some character had no byte in the code page and went out as "?".
    bool lossy = false;
};

// The suffixes of every file the export may write, tables first.
QStringList AiccSuffixes();

// The bytes of every file, code page and CR LF.
AiccTexts BuildAiccTexts(const TContents &course, const AiccOptions &options);

struct AiccResult {
    // 0 when every file was written; -1 otherwise.
    int status = 0;
    QString courseId;
    QStringList written; // paths, in writing order
    QStringList kept;    // companions that were there already
    QStringList errors;
    bool lossy = false;
    bool ok() const { return status == 0; }
};

// Writes B + ".crs", ".cst", ".au", ".des" (and the companions): the four replace the old ones
// together or not at all; a companion is only ever created, never replaced. The folder of B
// must exist; it is not made.
AiccResult SaveAICCFile(const TContents &course, const QString &base, const AiccOptions &options = {});

} // namespace kv
