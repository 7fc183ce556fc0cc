/*
 * Builds the numbered text table of the user interface from line-based language files of the form
 * "number=text", and keeps the list of languages from KVLangs.ini. LoadAuto picks the file for the
 * active language, falling back to the first listed language, then layers the overlay and the
 * English completion over it through Load. Load's mode decides whether the table is rebuilt,
 * patched in place or only filled where empty. The newest TLocalize becomes the global text source
 * in its constructor and withdraws only if it is still the installed one.
 */
#include "LangRes.h"

#include "Dialogs.h"
#include "DynamicFile.h"
#include "FileObj.h"
#include "PathResolver.h"
#include "Services.h"
#include "StrUtils.h"
#include "TextLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <map>

namespace kv {

namespace {

// The instance whose constructor ran last; the destructor compares itself against it, so
// destroying an older object does not unhook a newer one.
const TLocalize *g_installed = nullptr;

// Numbers above this are refused: a stray huge number must not allocate a giant table.
constexpr int kMaxTextNumber = 99999;
// Each text is cut to this length as it is read, so one overlong line cannot bloat the table.
constexpr int kMaxTextLength = 10000;

QString Unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Only "\n" and "\+" are escapes, the latter giving a blank (for example "a\+b" becomes "a
        // b"); any other backslash, including a trailing one, is kept as written.
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            if (raw[i + 1] == u'n') {
                out.append(u'\n');
                ++i;
                continue;
            }
            if (raw[i + 1] == u'+') {
                out.append(u' ');
                ++i;
                continue;
            }
        }
        out.append(raw[i]);
    }
    return out;
}

struct Entry {
    int number;
    QString text;
};

// Numbered lines of a language file in file order.
std::vector<Entry> ParseLanguageLines(const QStringList &lines, int *highest)
{
    std::vector<Entry> entries;
    *highest = -1;
    // A text keeps everything after "=": trailing blanks separate it from what follows.
    for (const QString &line : lines) {
        // Empty lines and lines starting with "/" are comments.
        if (line.isEmpty() || line.at(0) == u'/')
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        bool ok = false;
        // Blanks around the number are allowed; for example " 12 =Save" gives number 12 and text
        // "Save".
        const int n = QStringView(line).left(eq).trimmed().toInt(&ok, 10);
        // Non-numeric, negative and over-limit numbers drop only that line; the rest of the file
        // still loads.
        if (!ok || n < 0 || n > kMaxTextNumber)
            continue;
        entries.push_back({n, Unescape(QStringView(line).mid(eq + 1).left(kMaxTextLength))});
        *highest = std::max(*highest, n);
    }
    return entries;
}

}  // namespace

TLocalize::TLocalize(const QString &folder) : m_folder(folder)
{
    g_installed = this;
    // The lambda captures this, which is why the destructor has to withdraw it.
    SetTextSource([this](int n) { return T(n); });
}

TLocalize::~TLocalize()
{
    if (g_installed == this) {
        g_installed = nullptr;
        // Cleared only while this object is still the installed one, so a newer instance's hook
        // stays in place.
        SetTextSource(nullptr);
    }
}

QString TLocalize::MissingText()
{
    return QStringLiteral("(Localization error - string missing)");
}

QString TLocalize::Locate(const QString &fileName) const
{
    QString found;
    const QString base = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    // A name that resolves to a folder, or to nothing, answers empty.
    return PathResolver::Find(base, fileName, &found) && QFileInfo(found).isFile() ? found : QString();
}

void TLocalize::ShowError(const QString &text) const
{
    const QString caption = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // When there is no application object, or its path is empty, a fixed caption is used instead.
    Dialogs().Message(caption.isEmpty() ? QStringLiteral("KV Course Editor") : caption, text, DlgIcon::Error);
}

void TLocalize::LoadLanguageList()
{
    Languages.clear();
    languageKeys.clear();
    TDynamicFile list;
    std::optional<QStringList> lines, names;
    if (list.Open(Locate(QStringLiteral("KVLangs.ini")), -4) == kDynOk) {
        lines = list.GetAllValues();
        names = list.GetAllValueNames();
        list.ReadValue(QStringLiteral("language"), m_defaultLanguage);
    }
    // An unreadable or missing KVLangs.ini leaves English, code "ENG", as the only language.
    if (!lines || !names) {
        m_defaultLanguage = QStringLiteral("ENG");
        Languages = {QStringLiteral("English=ENG")};
        languageKeys = {QStringLiteral("English")};
    } else {
        // The header and the default-language line are not languages; neither is a line
        // without "=".
        for (qsizetype i = 2; i < lines->size(); ++i) {
            if (!lines->at(i).contains(u'='))
                continue;
            // Languages and languageKeys are appended together, so the same index refers to the
            // same language in both.
            Languages.append(lines->at(i));
            languageKeys.append(names->at(i));
        }
    }
    // This is set even after the fallback, so a missing list file is not tried again on later
    // LoadAuto calls.
    m_listsLoaded = true;
}

int TLocalize::LoadAuto(const QString &baseName, int mode)
{
    m_lastBase = baseName;
    if (!m_listsLoaded)
        LoadLanguageList();
    // Only the first call takes the default language; after that the active language persists.
    if (m_activeLanguage.isEmpty())
        m_activeLanguage = m_defaultLanguage;

    QString code = m_activeLanguage;
    // For example, active "DEU" with no "language.DEU" shows an error, switches to the first
    // listed code (or "ENG" when the list is empty) and keeps that code active.
    if (Locate(baseName + u'.' + code).isEmpty()) {
        ShowError(baseName + u'.' + code + QStringLiteral(" not found"));
        const QString first = LanguageCode(0);
        code = first.isEmpty() ? QStringLiteral("ENG") : first;
        m_activeLanguage = code;
    }
    // Only the main file's check becomes the result; the overlay and completion loads do not
    // change it.
    const int result = Load(baseName + u'.' + code, mode);
    if (!Locate(QStringLiteral("language.icr")).isEmpty())
        Load(QStringLiteral("language.icr"), Overlay);
    // Completion fills only empty slots, so texts from the chosen language and from the overlay
    // take precedence over English.
    if (code.toUpper() != u"ENG" && !Locate(QStringLiteral("language.eng")).isEmpty())
        Load(QStringLiteral("language.eng"), Complete);
    return result;
}

int TLocalize::Load(const QString &fileName, int mode)
{
    const QString path = Locate(fileName);
    TTextFile file;
    QString text;
    if (path.isEmpty() || file.Open(path, 1) != 1 || file.ReadAll(text) < 0) {
        // A missing overlay (any name containing "icr") is silent; every other unreadable file
        // shows an error.
        if (!fileName.contains(QStringLiteral("icr"), Qt::CaseInsensitive))
            ShowError(fileName + QStringLiteral(" not found"));
        return -1;
    }
    file.Close();
    int highest = -1;
    const std::vector<Entry> entries = ParseLanguageLines(SplitLines(text), &highest);

    if (mode == Replace || mode == Complete) {
        // The table is sized by the highest number anywhere in the file.
        if (highest + 1 < 2) {
            // This triggers when the highest number is 0 or no line parsed; in both cases Replace
            // and Complete are refused and the table stays unchanged.
            ShowError(QStringLiteral("The last rows of the string resource file not valid in ") + fileName);
            return -1;
        }
    }
    if (mode == Replace) {
        // The new table is built aside and swapped in only at the end, so a duplicate number
        // aborts without touching the current table.
        QStringList table(highest + 1);
        for (const Entry &e : entries) {
            if (!table[e.number].isEmpty()) {
                ShowError(QStringLiteral("Duplicate string resource with id #%1 in %2").arg(e.number).arg(fileName));
                return -1;
            }
            table[e.number] = e.text;
        }
        StringTable = std::move(table);
    } else if (mode == Complete) {
        // Records the size before growing; for example, a table of 400 entries completed from a
        // file reaching number 449 leaves old_maxitems 400 and max_items 450.
        old_maxitems = int(StringTable.size());
        if (StringTable.size() < highest + 1)
            StringTable.resize(highest + 1);
        for (const Entry &e : entries)
            if (StringTable[e.number].isEmpty())
                StringTable[e.number] = e.text;
    } else {
        // An overlay never grows the table; a number beyond it is skipped.
        for (const Entry &e : entries)
            if (e.number < StringTable.size())
                StringTable[e.number] = e.text;
    }
    max_items = int(StringTable.size());

    // Blanks after the name are invisible in the file; they must not make it a stranger.
    const QString id = StringTable.isEmpty() ? QString() : TrimCtl(StringTable.at(0)).toUpper();
    // For example, text 0 "deu " gives "DEU", which "language.DEU" contains, so the result is 0;
    // an empty text 0 or a renamed file gives -1 even though the table was loaded.
    return !id.isEmpty() && QFileInfo(fileName).fileName().toUpper().contains(id) ? 0 : -1;
}

QString TLocalize::T(int number) const
{
    // Outside the table the fixed missing text is answered; an empty slot inside the table answers
    // empty.
    if (number < 0 || number >= StringTable.size())
        return MissingText();
    return StringTable.at(number);
}

QString TLocalize::xS(int number) const
{
    const bool missing = number < 0 || number >= StringTable.size() || StringTable.at(number).isEmpty();
    // Fixed product names stand in for texts 1 and 2 only when those texts are absent or empty.
    if (missing && number == 1)
        return QStringLiteral("Kestrova");
    if (missing && number == 2)
        return QStringLiteral("Kestrova 12");
    return T(number);
}

QString TLocalize::TWithCRLF(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8) const
{
    QString out;
    for (int n : {n1, n2, n3, n4, n5, n6, n7, n8})
        if (n != -1)
            out += u'\n' + T(n);
    return out;
}

void TLocalize::SetString(int number, const QString &text)
{
    // Uses the same bound as parsing, so one stray number cannot grow the table hugely.
    if (number < 0 || number > kMaxTextNumber)
        return;
    if (number >= StringTable.size())
        StringTable.resize(number + 1);
    StringTable[number] = text;
    max_items = int(StringTable.size());
}

QString TLocalize::LanguageCode(int position) const
{
    if (position < 0 || position >= Languages.size())
        return {};
    const QString &entry = Languages.at(position);
    // Takes everything after the first "="; with no "=" present, indexOf gives -1 and the whole
    // entry is returned.
    return entry.mid(entry.indexOf(u'=') + 1);
}

QString TLocalize::LanguageName(const QString &code) const
{
    const QString want = code.toUpper();
    for (qsizetype i = 0; i < Languages.size(); ++i)
        if (LanguageCode(int(i)).toUpper() == want)
            return languageKeys.value(i);
    return {};
}

int TLocalize::LanguageCodeStr(const QString &code) const
{
    const QString want = (code.isEmpty() ? m_activeLanguage : code).toUpper();
    for (qsizetype i = 0; i < Languages.size(); ++i)
        if (LanguageCode(int(i)).toUpper() == want)
            return int(i);
    // An unknown code gives 0, the same answer as the first language.
    return 0;
}

bool TLocalize::CheckLanguageChanged(const QString &code)
{
    if (code.isEmpty() || code.toUpper() == m_activeLanguage.toUpper())
        return false;
    m_activeLanguage = code;
    // Reloads in Replace mode using the base name of the last LoadAuto call ("language" before any
    // call).
    LoadAuto(m_lastBase, Replace);
    return true;
}

}  // namespace kv
