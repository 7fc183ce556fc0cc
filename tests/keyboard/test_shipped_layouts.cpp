// Every layout the installation ships loads cleanly and prints as JSON.
#include "KeyboardTestUtil.h"
#include "LayoutCommand.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

using namespace kv;
using kvtest::KeyboardTest;

namespace {

class ShippedLayouts : public KeyboardTest {
protected:
    // Layout files are sorted by name so traces appear in a fixed order.
    QStringList Files() const
    {
        QStringList files;
        const QDir dir(kvtest::DataPath("keyboards"));
        for (const QString &name : dir.entryList({"*.kbd"}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
        return files;
    }
};

TEST_F(ShippedLayouts, LoadWithoutErrors)
{
    const QStringList files = Files();
    if (files.isEmpty())
        GTEST_SKIP() << "no shipped layouts";
    for (const QString &file : files) {
        SCOPED_TRACE(qPrintable(file));
        TKeyDataExt d;
        // LoadFromFile returns 1 for a loaded file. Reports are cleared after each file so one
        // faulty layout does not also fail the files after it.
        EXPECT_EQ(d.LoadFromFile(file), 1);
        EXPECT_TRUE(errors.reports.empty());
        errors.reports.clear();
        EXPECT_FALSE(d.Keys.empty());
        EXPECT_FALSE(d.materialBase.isEmpty());
        // A character key that types nothing would be drawn blank and never taught.
        for (const auto &key : d.Keys) {
            // Only character keys are checked; other key kinds may have empty captions.
            if (key->Kind != u"vkey")
                continue;
            const auto &c = key->Captions;
            EXPECT_TRUE(!c[0].isEmpty() || !c[kLevelShift].isEmpty() || !c[kLevelAltGr].isEmpty() ||
                        !c[kLevelShiftAltGr].isEmpty())
                << "scan code " << key->ScanCode;
        }
    }
}

TEST_F(ShippedLayouts, PrintAsJson)
{
    const QStringList files = Files();
    if (files.isEmpty())
        GTEST_SKIP() << "no shipped layouts";
    for (const QString &file : files) {
        SCOPED_TRACE(qPrintable(file));
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // RunLayoutCommand writes JSON to out and messages to err, and returns 0 on success.
        ASSERT_EQ(RunLayoutCommand({file}, out, err), 0) << qPrintable(errText);
        const QJsonDocument doc = QJsonDocument::fromJson(outText.toUtf8());
        ASSERT_TRUE(doc.isObject());
        const QJsonObject o = doc.object();
        for (const char *field : {"layoutcode", "languageId", "materialBase", "homeRow"})
            EXPECT_TRUE(o.value(field).isString()) << field;
        const QJsonArray keys = o.value("keys").toArray();
        ASSERT_FALSE(keys.isEmpty());
        for (const QJsonValue &k : keys) {
            // Every key carries all 21 caption levels, including empty ones.
            EXPECT_EQ(k.toObject().value("captions").toArray().size(), 21);
            EXPECT_TRUE(k.toObject().value("kind").isString());
        }
    }
}

TEST_F(ShippedLayouts, LayoutCommandReportsBadFilesAndUsage)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // No argument or a missing file gives 2. A file the loader rejects gives 1 and writes nothing
    // to out.
    EXPECT_EQ(RunLayoutCommand({}, out, err), 2);
    EXPECT_EQ(RunLayoutCommand({tmp.filePath("none.kbd")}, out, err), 2);
    const QString path = kvtest::WriteLayout(tmp, "v6.kbd", {"$version=6"});
    EXPECT_EQ(RunLayoutCommand({path}, out, err), 1);
    EXPECT_TRUE(outText.isEmpty());
    // The rejected file leaves a report behind, so it is cleared here and the fixture does not
    // count it.
    errors.reports.clear();

    // outText is still empty at this point, so it holds exactly one JSON document after this run.
    ASSERT_EQ(RunLayoutCommand({kvtest::FixturePath("keyboard/us.kbd")}, out, err), 0);
    const QJsonObject o = QJsonDocument::fromJson(outText.toUtf8()).object();
    EXPECT_EQ(o.value("layoutcode").toString(), "00000409");
    EXPECT_EQ(o.value("languageId").toString(), "09");
    EXPECT_EQ(o.value("materialBase").toString(), "qwerty");
    EXPECT_EQ(o.value("homeRow").toString(), "asdfjkl;");
    const QJsonObject first = o.value("keys").toArray().first().toObject();
    EXPECT_EQ(first.value("kind").toString(), "backspacekey");
    EXPECT_EQ(first.value("captions").toArray().first().toString(), "\b");
    EXPECT_EQ(first.value("finger").toInt(), 8);
    EXPECT_EQ(first.value("x").toInt(), 10);
    EXPECT_EQ(first.value("width").toInt(), 60);
    EXPECT_EQ(first.value("ctrlIndex").toInt(), -1);
    EXPECT_EQ(first.value("flags").toString(), "s");
}

}  // namespace
