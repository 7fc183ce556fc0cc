// The layout list: each definition names a shipped layout made from the XKB layout its comment
// names, and carries that layout's own id, so no system layout is taught with a neighbour's keys.
#include "KeyboardTestUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace kv;
using kvtest::KeyboardTest;

namespace {

class LayoutList : public KeyboardTest {
protected:
    // What is wrong with the list at iniPath, whose files lie in keyboards; empty when nothing is.
    QStringList Problems(const QString &iniPath, const QString &keyboards)
    {
        QStringList problems;
        QFile list(iniPath);
        if (!list.open(QIODevice::ReadOnly))
            return {iniPath + ": cannot read"};
        const QStringList lines = QString::fromUtf8(list.readAll()).split(QStringLiteral("\r\n"));
        static const QRegularExpression xkbComment(QStringLiteral("^' XKB ([a-z]+(\\([a-z_-]+\\))?)( |$)"));
        QSet<QString> ids, names;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString &line = lines[i];
            if (!line.contains(u'='))
                continue;
            const QString where = QStringLiteral("line %1 (%2)").arg(i + 1).arg(line);
            const QStringList f = line.split(QRegularExpression(QStringLiteral("[=;]")));
            if (f.size() != 4) {
                problems << where + ": not name=file;language;sub-language";
                continue;
            }
            const QString id = f[2].toUpper() + u'/' + f[3].toUpper();
            if (ids.contains(id))
                problems << where + ": a second definition for " + id;
            if (names.contains(f[0]))
                problems << where + ": a second definition named " + f[0];
            ids.insert(id);
            names.insert(f[0]);

            const QString path = QDir(keyboards).filePath(f[1]);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                problems << where + ": no file " + f[1];
                continue;
            }
            const QString text = QString::fromUtf8(file.readAll());
            int result = 0;
            auto data = LoadKeyData(path, &result);
            if (result != 1 || !errors.reports.empty() || !data || data->Keys.empty()) {
                problems << where + ": " + f[1] + " does not load";
                errors.reports.clear();
                continue;
            }
            const QString code = data->layout.toUpper();
            if (f[2] == u"00") {  // the keypad: no system layout, chosen by name only
                if (!code.isEmpty())
                    problems << where + ": the keypad has a layout code";
                continue;
            }
            if (code.size() != 8 || code.mid(6, 2) != f[2].toUpper() || code.mid(3, 3) != f[3].toUpper())
                problems << where + ": the file's layout code is " + code;

            const auto m = xkbComment.match(lines[i - 1]);
            if (!m.hasMatch()) {
                problems << where + ": no comment naming its XKB layout above it";
                continue;
            }
            const QString xkb = m.captured(1);
            if (XkbNameToLayoutId(xkb) != code)
                problems << where + ": XKB " + xkb + " is the system layout " + XkbNameToLayoutId(xkb);
            const QRegularExpression madeFrom(QStringLiteral("XKB layout ") + QRegularExpression::escape(xkb) +
                                              QStringLiteral("[ )]"));
            if (!madeFrom.match(text).hasMatch())
                problems << where + ": " + f[1] + " is not made from XKB " + xkb;
        }
        if (ids.isEmpty())
            problems << iniPath + ": no definitions";
        return problems;
    }

    QString WriteList(const QByteArray &definitions)
    {
        const QString path = tmp.filePath(QStringLiteral("KVKeyb.ini"));
        kvtest::WriteBytes(path, "[Keyboard layouts]\r\n" + definitions);
        return path;
    }
};

TEST_F(LayoutList, EveryShippedDefinitionNamesItsOwnLayout)
{
    const QStringList problems = Problems(kvtest::DataPath(QStringLiteral("KVKeyb.ini")),
                                          kvtest::DataPath(QStringLiteral("keyboards")));
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
}

TEST_F(LayoutList, MislistedLayoutsAreFound)
{
    // Each list holds one definition that would give a system the wrong keys.
    const struct {
        const char *list;
        const char *problem;
    } cases[] = {
        // The Swiss French system taught with the Swiss German file.
        {"' XKB ch(fr)\r\nFrench (Switzerland)=swissgerman.kbd;0C;010\r\n", "layout code is 00000807"},
        // Right file and id, but the comment names the French layout.
        {"' XKB fr\r\nFrench (Switzerland)=swissfrench.kbd;0C;010\r\n", "XKB fr is the system layout 0000040C"},
        // Finnish systems given the Swedish file under the Finnish id.
        {"' XKB fi\r\nNordic (Finnish)=nordic.kbd;0B;004\r\n", "layout code is 0000041D"},
        {"Finnish=finnish.kbd;0B;004\r\n", "no comment naming its XKB layout"},
        {"' XKB fi\r\nFinnish=finland.kbd;0B;004\r\n", "no file finland.kbd"},
        {"' XKB fi\r\nFinnish=finnish.kbd;0B\r\n", "not name=file;language;sub-language"},
        {"' XKB de\r\nGerman=qwertz.kbd;07;004\r\n' XKB de\r\nGerman 2=qwertz.kbd;07;004\r\n",
         "a second definition for 07/004"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        const QStringList problems = Problems(WriteList(c.list), kvtest::DataPath(QStringLiteral("keyboards")));
        EXPECT_TRUE(problems.join(u'\n').contains(QString::fromUtf8(c.problem))) << qPrintable(problems.join(u'\n'));
    }
}

}  // namespace
