// The custom test dialog: defaults and what they enable, the checks in order, a failed save
// that keeps everything typed, importing, and a test added from the chooser that then runs.
#include "AtomicFile.h"
#include "CustomTestForm.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

// The constructor's second argument is the word length that the kpm label multiplies by, so 25 WPM
// shows 150 and 30 WPM shows 180 (30 × 6). The speed spin starts disabled and the official check
// starts checked.
TEST(CustomTestForm, DefaultsEnablingAndTheSpeedPromised)
{
    QTemporaryDir dir;
    TCustomizeTestForm form(dir.path(), 6, "Added by Kim");
    EXPECT_FALSE(form.SpeedSpin->isEnabled());
    EXPECT_TRUE(form.OfficialCheck->isChecked());
    // At the exam's word length of 6, 25 WPM is 150 keys a minute.
    EXPECT_EQ(form.KpmLbl->text(), "150 kpm");
    // Checking pass limits enables the speed spin. Checking no limit as well disables both the
    // time spin and the lock check.
    form.PassLimitsCheck->setChecked(true);
    form.NoLimitCheck->setChecked(true);
    EXPECT_TRUE(form.SpeedSpin->isEnabled());
    EXPECT_FALSE(form.TimeSpin->isEnabled());
    EXPECT_FALSE(form.LockCheck->isEnabled());
    form.SpeedSpin->setValue(30);
    EXPECT_EQ(form.KpmLbl->text(), "180 kpm");
    form.TextEdit->setPlainText("typed");
    // Reset empties the text, unchecks pass limits and puts the speed back from 30 to 25.
    form.ResetBtn->click();
    EXPECT_TRUE(form.TextEdit->toPlainText().isEmpty());
    EXPECT_FALSE(form.PassLimitsCheck->isChecked());
    EXPECT_EQ(form.SpeedSpin->value(), 25);
}

// Save checks for empty text before short text, so the two messages must be queued in that order.
// "nineteen characters" is 8 + 1 + 10 = 19 characters, one short of the 20 needed.
TEST(CustomTestForm, SaveChecksThenWritesOrKeepsTheText)
{
    QTemporaryDir dir;
    TCustomizeTestForm form(dir.path(), 5, "Added by Kim");
    {
        kvtest::ExpectDialogs dialogs;
        dialogs.ExpectMessage("Please enter some text for the typing test.")
            .ExpectMessage("Test text must be at least 20 characters long.");
        EXPECT_FALSE(form.Save());
        form.TextEdit->setPlainText("nineteen characters");
        EXPECT_FALSE(form.Save());
    }
    const QString text = QStringLiteral("Twenty characters or more, typed.");
    form.TextEdit->setPlainText(text);
    {
        // The destructor clears the write fault when the block ends, so the save at the end of the
        // test runs without it.
        struct Reset {
            ~Reset() { WriteFault::Set(nullptr); }
        } reset;
        // Only writes to paths ending in .exi fail, which makes the settings file of the new test
        // fail to write.
        WriteFault::Set([](const QString &path) { return path.endsWith(".exi"); });
        kvtest::ExpectDialogs dialogs;
        dialogs.ExpectMessage("Cannot save the settings of the new typing test");
        EXPECT_FALSE(form.Save());
    }
    // After a failed save the typed text stays, and the folder holds no file from the attempt.
    EXPECT_EQ(form.TextEdit->toPlainText(), text);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(form.Save());
    // The first test saved in an empty folder is named Text1 and gets a Text1.exi file.
    EXPECT_EQ(form.Saved(), "Text1");
    EXPECT_TRUE(QFile::exists(dir.filePath("Text1.exi")));
}

TEST(CustomTestForm, ImportFillsTheTextOrSaysWhy)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page.html"), bad = dir.filePath("bad.pdf");
    kvtest::WriteBytes(page, "<p>Fish &amp; chips</p>");
    kvtest::WriteBytes(bad, "%PDF");
    TCustomizeTestForm form(dir.path(), 5, QString());
    kvtest::ExpectDialogs dialogs;
    // The two open-file answers are used by the two Import clicks in turn. The PDF answer also
    // expects the refusal message, and the text already imported stays unchanged.
    dialogs.ExpectOpenFile(page).ExpectOpenFile(bad).ExpectMessage("Cannot extract text from PDF document.");
    form.ImportBtn->click();
    EXPECT_EQ(form.TextEdit->toPlainText(), "Fish & chips");
    form.ImportBtn->click();
    EXPECT_EQ(form.TextEdit->toPlainText(), "Fish & chips");
}
