#pragma once
// The numbered text table of the user interface, loaded from the language files of the
// installation folder, and the list of languages the installation offers.
#include <QString>
#include <QStringList>

namespace kv {

class TLocalize {
public:
    // Load modes.
    enum : int { Replace = 1, Overlay = 2, Complete = 3 };

    // folder: where "KVLangs.ini" and the language files are; relative file names are taken
    // from there. Becomes the program's text source (kv::T) until destroyed.
    explicit TLocalize(const QString &folder = QString());
    ~TLocalize();
    TLocalize(const TLocalize &) = delete;
    TLocalize &operator=(const TLocalize &) = delete;

    QStringList StringTable;   // the texts by number, from 0
    QStringList Languages;     // display name "=" code
    QStringList languageKeys;  // display names, same order
    int max_items = 0;         // entries of StringTable
    int old_maxitems = 0;      // entries before the last completing load

    // Loads base + "." + the active (else default) language code, then "language.icr" as an
    // overlay and, for a language other than English, "language.eng" to fill the gaps.
    // 0 when the language file passed its check, -1 otherwise.
    int LoadAuto(const QString &baseName, int mode);
    // 0 when text 0 names the file, -1 otherwise (also when the file cannot be read or is
    // refused; the table is then unchanged).
    int Load(const QString &fileName, int mode);

    QString T(int number) const;
    // The same text; system calls take QString here.
    QString P(int number) const { return T(number); }
    QString PT(int number) const { return T(number); }
    // As T, but the product names stand in for missing texts 1 and 2.
    QString xS(int number) const;
    // The texts of the numbers given (-1 = slot not taken), each preceded by a line break.
    QString TWithCRLF(int n1, int n2 = -1, int n3 = -1, int n4 = -1, int n5 = -1, int n6 = -1, int n7 = -1,
                      int n8 = -1) const;
    // Replaces one text; the table grows to hold it.
    void SetString(int number, const QString &text);

    // Code at a position of Languages; empty outside the list.
    QString LanguageCode(int position) const;
    // Display name of a code (compared in upper case); empty when unknown.
    QString LanguageName(const QString &code) const;
    // Position of a code (empty: the active one), compared in upper case; 0 when none.
    int LanguageCodeStr(const QString &code = QString()) const;
    // Makes a different code active and loads the table again; false when nothing changed.
    bool CheckLanguageChanged(const QString &code);

    QString ActiveLanguage() const { return m_activeLanguage; }
    QString Folder() const { return m_folder; }

    static QString MissingText();

private:
    QString Locate(const QString &fileName) const;
    void ShowError(const QString &text) const;
    void LoadLanguageList();

    QString m_folder;
    QString m_activeLanguage;
    QString m_defaultLanguage;
    bool m_listsLoaded = false;
    QString m_lastBase = QStringLiteral("language");
    int m_lastMode = Replace;
};

}  // namespace kv
