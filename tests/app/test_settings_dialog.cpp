// The settings dialog as an author uses it, what OK applies, and the about box.
#include "AboutBox.h"
#include "AppTestSupport.h"
#include "Contents.h"
#include "EditorSettingsCommand.h"
#include "KeyDataExt.h"
#include "SettingsDlg.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "UiTranslation.h"
#include "User.h"
#include "Version.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::ExpectDialogs;
using kvtest::ReadBytes;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Name of the profile file inside the installation root. Stored reads it, and several tests
// compare its raw bytes before and after the dialog to show that nothing was written.
const QString kProfile = QStringLiteral("KVEditor.usr");
// Exact item text of the German layout in the Keyboardbase combo. The same text is what the
// profile stores under KeyboardLayout, so one constant serves for both the choice and the check.
const QString kGerman = QStringLiteral("German (QWERTZ)");

// A German course whose second exercise introduces "ö", in the code page as the tutor writes it.
void WriteGermanCourse(const TestInstall &inst)
{
    // The second "new keys" line adds "ö" to the second exercise of the first chapter. The tests
    // select that exercise as child(0)->child(1) of the course node to see whether the current
    // layout can type it.
    const QStringList lines{QStringLiteral("$description=Deutsch Kurs"),
                            QStringLiteral("$language=ger"),
                            QStringLiteral("begin chapter"),
                            QStringLiteral(" chapter name=1;Grundreihe"),
                            QStringLiteral(" durationpercent=100"),
                            QStringLiteral(" new keys=fj"),
                            QStringLiteral(" begin exercise"),
                            QStringLiteral("   type=F und J"),
                            QStringLiteral("   duration=1"),
                            QStringLiteral("    EVENT=BUBBLES;1;none"),
                            QStringLiteral(" end exercise"),
                            QStringLiteral(" new keys=ö"),
                            QStringLiteral(" begin exercise"),
                            QStringLiteral("   type=Das Ö"),
                            QStringLiteral("   duration=1"),
                            QStringLiteral("    EVENT=BUBBLES;1;none"),
                            QStringLiteral(" end exercise"),
                            QStringLiteral("end chapter")};
    // The lines are joined with CRLF and get one more CRLF after the last. toLatin1 writes each
    // character as one byte, so "ö" is stored as a single byte rather than as two UTF-8 bytes.
    kvtest::WriteBytes(inst.Path(QStringLiteral("lessons/deutsch.cnt")),
                       (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

// Copies a layout file byte for byte, from the shipped data folder named by KV_DATA_DIR into the
// installation's keyboards folder, under the same name.
void CopyShippedLayout(const TestInstall &inst, const QString &file)
{
    kvtest::WriteBytes(inst.Path(QStringLiteral("keyboards/") + file),
                       ReadBytes(QStringLiteral(KV_DATA_DIR "/keyboards/") + file));
}

// Stands in for an author's pick. setCurrentIndex alone does not raise QComboBox::activated, which
// Qt emits only for user interaction, so the helper emits it by hand with the same index.
void Choose(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    // If the text is not listed, the failure names it and the assertion returns from Choose only,
    // so the index is left unchanged and the calling test goes on.
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Profile values as stored in the file.
QString Stored(const TestInstall &inst, const QString &key)
{
    // Reads the whole profile as UTF-8 and splits it on CRLF only. Keys are compared
    // case-insensitively on the text before the first '='. The value is everything after that '=',
    // so a value that holds '=' stays whole. The first matching line wins.
    const QString text = QString::fromUtf8(ReadBytes(inst.Path(kProfile)));
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (line.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0)
            return line.section(u'=', 1);
    return QStringLiteral("<none>");
}

// Each test gets a fresh installation (inst) and its own scripted dialogs (dlg). No editor exists
// until Start creates one.
class SettingsDialogTest : public ::testing::Test {
protected:
    // A test that picks German leaves the next one in English.
    ~SettingsDialogTest() override { kv::InstallUiTranslation(QStringLiteral("ENG")); }
    // A start that asks to quit fails the test here. Because ASSERT_FALSE only returns from Start,
    // the test body continues after the failure.
    void Start()
    {
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
    }
    // The author's part of the dialog, then how it is closed.
    void Author(const std::function<void(TTheSettingsDlg &)> &act, int result = QDialog::Accepted)
    {
        // Resetting runs means that each Author call counts only the dialog openings that come
        // after it.
        runs = 0;
        // The hook receives the dialog when the form shows it. act works on the dialog's controls,
        // and the hook's return value is the result the form acts on, Accepted unless told
        // otherwise. The lambda captures this to count into runs, so it must not outlive the
        // fixture.
        kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg")->ExecHook = [act, result,
                                                                                    this](TTheSettingsDlg &d) {
            ++runs;
            act(d);
            return result;
        };
    }
    // Restarts the editor on the same installation.
    void Restart()
    {
        // The old editor is destroyed before the new one starts. The profile is what keeps a
        // second editor on the same installation from starting, so it has to be released first.
        form.reset();
        Start();
    }

    // Temporary installation that every start in the test uses.
    TestInstall inst;
    // Scripted answers for message boxes and questions. Pending and Shown report which expected
    // boxes were used and which boxes appeared.
    ExpectDialogs dlg;
    // Owned editor window, null until Start.
    std::unique_ptr<TAppForm> form;
    // Number of times the settings dialog hook ran since the last Author call.
    int runs = 0;
};

} // namespace

TEST_F(SettingsDialogTest, ChoosingQwertzStoresTheChoiceAndMakesItActive)
{
    // Without qwertz.kbd in the installation, choosing German would only report the missing file;
    // MissingListedLayoutIsReportedAndNotStored shows that path.
    CopyShippedLayout(inst, QStringLiteral("qwertz.kbd"));
    WriteGermanCourse(inst);
    Start();
    kvtest::Node german = kvtest::CourseNode(*form, QStringLiteral("Deutsch Kurs"));
    ASSERT_NE(german, nullptr);
    // The exercise that adds "ö". Under the starting layout its info label names "ö" as a key the
    // layout lacks.
    form->SelectNode(german->child(0)->child(1));
    EXPECT_TRUE(kvtest::Ctl<QLabel>(*form, "ExcInfo2")->text().contains(QStringLiteral("Not on this layout: ö")))
        << kvtest::Ctl<QLabel>(*form, "ExcInfo2")->text().toStdString();

    // These installation files must keep their bytes through OK. Only the profile is allowed to
    // change.
    QStringList installFiles{QStringLiteral("KVKeyb.ini"), QStringLiteral("KVLangs.ini"), QStringLiteral("policy.dyn"),
                             QStringLiteral("kveditor.wks")};
    QList<QByteArray> before;
    for (const QString &f : installFiles)
        before << ReadBytes(inst.Path(f));

    // Picking a keyboard ticks Manual, and picking a course language ticks onelang. The two checks
    // confirm that the dialog reacts to each pick before it is accepted.
    Author([](TTheSettingsDlg &d) {
        Choose(d.Keyboardbase, kGerman);
        EXPECT_TRUE(d.Manual->isChecked());
        Choose(d.LangFilter, QStringLiteral("Deutsch"));
        EXPECT_TRUE(d.onelang->isChecked());
    });
    // Settings1 opens the dialog. runs == 1 shows that it opened exactly once.
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_EQ(runs, 1);

    EXPECT_EQ(Stored(inst, QStringLiteral("KeyboardLayout")), kGerman);
    // "0" follows from the Manual choice, and the language is stored as the code "GER" rather than
    // the "Deutsch" shown in the combo.
    EXPECT_EQ(Stored(inst, QStringLiteral("KeyboardAutoDetect")), QStringLiteral("0"));
    EXPECT_EQ(Stored(inst, QStringLiteral("EditorLang")), QStringLiteral("GER"));
    for (qsizetype i = 0; i < installFiles.size(); ++i)
        EXPECT_EQ(ReadBytes(inst.Path(installFiles[i])), before[i]) << installFiles[i].toStdString();
    // The active layout data is rebuilt from the chosen file, whose stem is "qwertz". The session
    // holds the same object as the global CurrentKeyData, not a second copy.
    ASSERT_TRUE(kv::CurrentKeyData());
    EXPECT_EQ(kv::CurrentKeyData()->materialBase, QStringLiteral("qwertz"));
    EXPECT_EQ(form->Session()->KeyData, kv::CurrentKeyData());
    // Only the German course is shown now, and the "ö" is on the layout.
    EXPECT_EQ(kvtest::TopLevelTexts(*form), QStringList{QStringLiteral("Deutsch Kurs")});
    // The tree is rebuilt after the reload, so the old node handle cannot be reused and the course
    // is looked up again.
    german = kvtest::CourseNode(*form, QStringLiteral("Deutsch Kurs"));
    form->SelectNode(german->child(0)->child(1));
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "ExcInfo2")->text(), QStringLiteral("All drills are supported by the current QWERTZ keyboard layout"));

    // The command line reads the same choice beside the running editor.
    QString out, err;
    // The settings command gets the installation through --home, writes JSON to o and errors to e,
    // and returns 0 on success. It runs while the editor is still open.
    QTextStream o(&out), e(&err);
    EXPECT_EQ(RunEditorSettingsCommand({QStringLiteral("--home"), inst.Root()}, o, e), 0) << err.toStdString();
    // The JSON keeps the layout as an object with file, name and autoDetect, and EditorLang as a
    // top-level string.
    const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
    const QJsonObject layout = json.value(QStringLiteral("layout")).toObject();
    EXPECT_EQ(layout.value(QStringLiteral("file")).toString(), QStringLiteral("qwertz.kbd"));
    EXPECT_EQ(layout.value(QStringLiteral("name")).toString(), kGerman);
    EXPECT_FALSE(layout.value(QStringLiteral("autoDetect")).toBool());
    EXPECT_EQ(json.value(QStringLiteral("EditorLang")).toString(), QStringLiteral("GER"));
}

TEST_F(SettingsDialogTest, CancelEscapeAndTheCloseBoxKeepEverything)
{
    CopyShippedLayout(inst, QStringLiteral("qwertz.kbd"));
    Start();
    // Snapshots taken before any closing: the profile bytes, the identity of the first course
    // object, and the layout data. A reload would replace the course object, so keeping the same
    // pointer means no reload happened.
    const QByteArray profile = ReadBytes(inst.Path(kProfile));
    const kv::TContents *course = form->ContList().front().get();
    const auto keyData = form->Session()->KeyData;
    // Each closer makes the same edits first, so a closing that applied them would change the
    // profile, the layout or the filter.
    const std::pair<const char *, std::function<void(TTheSettingsDlg &)>> closers[] = {
        {"Cancel", [](TTheSettingsDlg &d) { d.CancelBtn->click(); }},
        {"Escape", [](TTheSettingsDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TTheSettingsDlg &d) { d.close(); }},
    };
    for (const auto &closer : closers) {
        SCOPED_TRACE(closer.first);
        // closer is captured by reference; this is safe because the array outlives each trigger.
        // The hook returns whatever result the closing left on the dialog rather than a fixed
        // value.
        kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg")->ExecHook = [&closer](TTheSettingsDlg &d) {
            Choose(d.Keyboardbase, kGerman);
            Choose(d.LangFilter, QStringLiteral("Deutsch"));
            closer.second(d);
            return d.result();
        };
        kvtest::Act(*form, "Settings1")->trigger();
        EXPECT_EQ(ReadBytes(inst.Path(kProfile)), profile);
        EXPECT_EQ(form->ContList().front().get(), course);
        EXPECT_EQ(form->Session()->KeyData, keyData);
        // No language filter is active at start, so an empty ActiveLanguage shows that "Deutsch"
        // was not applied.
        EXPECT_TRUE(form->ActiveLanguage().isEmpty());
    }
}

// Only a reload can lose changes: what is unsaved is offered for saving first, and what stays
// unsaved is named before it is discarded.
TEST_F(SettingsDialogTest, UnsavedChangesBeforeAReload)
{
    struct Case {
        const char *name;
        bool courseChanged;
        bool textChanged;
        // 0 means the question must not be asked, and the case then scripts no answer for it.
        int saveAnswer;    // to "Do you want to save the changes to course"
        int discardAnswer; // to the list of what stays unsaved; 0 when not asked
        bool reloads;
    };
    // Only the case that answers No to both questions keeps the old courses. Every other case
    // reloads, either because nothing was unsaved, because it was saved, or because it was let go.
    const Case cases[] = {
        {"nothing unsaved", false, false, 0, 0, true},
        {"course saved", true, false, kv::DlgYes, 0, true},
        {"course kept unsaved, discarded", true, false, kv::DlgNo, kv::DlgYes, true},
        {"course kept unsaved, not discarded", true, false, kv::DlgNo, kv::DlgNo, false},
        {"drill text saved with the rest", false, true, kv::DlgYes, 0, true},
    };
    // Each case gets its own installation and script, so a save in one case cannot change the
    // files that the next case reads.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestInstall fresh;
        ExpectDialogs boxes;
        form = StartEditor(fresh.Root());
        kvtest::Node alpha = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
        kv::TContents *course = form->ContList().front().get();
        if (c.courseChanged)
            form->DocumentOf(course)->SetUnsaved();
        if (c.textChanged) {
            // The node at depth three under the course is a drill. Typing "jf" into its text area
            // leaves the drill text changed but not yet saved.
            form->SelectNode(alpha->child(0)->child(0)->child(1));
            QTest::keyClicks(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea"), QStringLiteral("jf"));
            ASSERT_TRUE(form->DrillTextChanged());
        }
        // Each question is matched by part of its text. The drill-text case gets the same course
        // question, because its text is saved together with the course.
        if (c.saveAnswer)
            boxes.ExpectQuestion(QStringLiteral("save the changes to course: Alpha Course"), c.saveAnswer);
        if (c.discardAnswer)
            boxes.ExpectQuestion(QStringLiteral("Alpha Course"), c.discardAnswer);
        // Only the course language changes; that is the one edit here that needs a reload.
        // ApplySettings returns whether the courses were reloaded.
        kv::SettingsEdits edits;
        edits.editorLang = QStringLiteral("ENG");
        EXPECT_EQ(form->ApplySettings(edits), c.reloads);
        // Zero pending answers means every scripted question was asked, so a missing question
        // fails the case.
        EXPECT_EQ(boxes.Pending(), 0);
        // A reload replaces the course objects, so the front pointer changes exactly when the case
        // reloads.
        EXPECT_EQ(form->ContList().front().get() != course, c.reloads);
        EXPECT_EQ(form->ActiveLanguage(), c.reloads ? QStringLiteral("ENG") : QString());
        if (c.textChanged) {
            // The saved drill text reaches the drill's text file, lessons/alpha1.txt.
            EXPECT_TRUE(ReadBytes(fresh.Path(QStringLiteral("lessons/alpha1.txt"))).contains("jf"));
        }
        // form belongs to the fixture and would outlive fresh. Resetting it here closes the editor
        // before this iteration's installation is removed.
        form.reset();
    }
}

TEST_F(SettingsDialogTest, NothingToReloadWhenNothingThatNeedsItChanged)
{
    Start();
    kv::TContents *course = form->ContList().front().get();
    // The course is left unsaved on purpose: if accepting caused a reload, the save question would
    // have no scripted answer.
    form->DocumentOf(course)->SetUnsaved();
    // Accepting without a change asks nothing and keeps the unsaved course.
    Author([](TTheSettingsDlg &) {});
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_EQ(form->ContList().front().get(), course);
    // The same course object, still marked changed, shows that no reload took place.
    EXPECT_TRUE(course->EditorChanges);
}

TEST_F(SettingsDialogTest, MissingListedLayoutIsReportedAndNotStored)
{
    // The fixture's keyboard list names qwertz.kbd, which the installation lacks.
    Start();
    const auto keyData = form->Session()->KeyData;
    // The layout list names qwertz.kbd, but the file is missing, so only the error message is
    // expected.
    dlg.ExpectMessage(QStringLiteral("qwertz.kbd not found!"));
    Author([](TTheSettingsDlg &d) { Choose(d.Keyboardbase, kGerman); });
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_EQ(dlg.Pending(), 0);
    // Shown keeps every box in order, and the last one carries the error code at the start of its
    // text.
    EXPECT_EQ(dlg.Shown().back().text.left(5), QStringLiteral("#-500"));
    EXPECT_EQ(form->Session()->KeyData, keyData);
    EXPECT_EQ(kv::CurrentKeyData()->materialBase, QStringLiteral("qwerty"));
    // A failed layout load stores nothing, so the profile keeps no KeyboardLayout line.
    EXPECT_EQ(Stored(inst, QStringLiteral("KeyboardLayout")), QStringLiteral("<none>"));
    // After a restart the stored settings still load a layout and list the course, so the failed
    // choice left nothing behind.
    Restart();
    EXPECT_TRUE(form->Session()->KeyDataLoaded);
    EXPECT_EQ(kvtest::TopLevelTexts(*form), QStringList{QStringLiteral("Alpha Course")});
}

TEST_F(SettingsDialogTest, PolicyLockedLayoutCannotBeChosen)
{
    // This replaces the whole policy file. ostrelmode=1 would add the wrong-mode message seen in
    // the start-up tests. The lock key disables only the layout controls.
    inst.Write(QStringLiteral("policy.dyn"), {QStringLiteral("wpm_length=5"), QStringLiteral("ostrelmode=0"),
                                              QStringLiteral("KeyboardLayout.locked=1")});
    Start();
    const QByteArray profile = ReadBytes(inst.Path(kProfile));
    Author([](TTheSettingsDlg &d) {
        EXPECT_FALSE(d.Keyboardbase->isEnabled());
        EXPECT_FALSE(d.Manual->isEnabled());
        EXPECT_FALSE(d.AutoDetect->isEnabled());
        // LockNote is shown to explain the disabled controls, while the course-language filter
        // stays usable.
        EXPECT_FALSE(d.LockNote->isHidden());
        EXPECT_TRUE(d.LangFilter->isEnabled());
    });
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_EQ(runs, 1);
    // Accepting with the layout locked writes nothing to the profile.
    EXPECT_EQ(ReadBytes(inst.Path(kProfile)), profile);
}

TEST_F(SettingsDialogTest, UnknownEditorLangKeepsTheFilter)
{
    WriteGermanCourse(inst);
    inst.WriteCourse(QStringLiteral("plain.cnt"), QStringLiteral("Plain Course"));
    Start();
    // The unknown language code is written to the profile and read back by a new start, which is
    // how a profile from elsewhere would arrive.
    form->Session()->Editor->SetSetting(QStringLiteral("EditorLang"), QStringLiteral("FRA"));
    ASSERT_TRUE(form->Session()->Editor->updateToDatabase());
    Restart();
    ASSERT_EQ(form->ActiveLanguage(), QStringLiteral("FRA"));
    // No course is French: only the one without a language shows.
    const QStringList shown = kvtest::TopLevelTexts(*form);
    ASSERT_EQ(shown, QStringList{QStringLiteral("Plain Course")});
    const QByteArray profile = ReadBytes(inst.Path(kProfile));
    // The dialog ticks onelang even though "FRA" has no entry in LangFilter. Accepting it
    // unchanged keeps the filter, the tree and the profile as they were.
    Author([](TTheSettingsDlg &d) { EXPECT_TRUE(d.onelang->isChecked()); });
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_EQ(form->ActiveLanguage(), QStringLiteral("FRA"));
    EXPECT_EQ(kvtest::TopLevelTexts(*form), shown);
    EXPECT_EQ(ReadBytes(inst.Path(kProfile)), profile);
}

TEST_F(SettingsDialogTest, DialogEdgeCases)
{
    WriteGermanCourse(inst);
    Start();
    // Neither "Klingon" nor "GER" is chosen through the dialog, so these values test how the
    // dialog opens on what the profile already holds.
    form->Session()->Editor->SetSetting(QStringLiteral("KeyboardLayout"), QStringLiteral("Klingon"));
    form->Session()->Editor->SetSetting(QStringLiteral("EditorLang"), QStringLiteral("GER"));
    ASSERT_TRUE(form->Session()->Editor->updateToDatabase());
    Restart();
    EXPECT_EQ(kvtest::TopLevelTexts(*form), QStringList{QStringLiteral("Deutsch Kurs")});

    Author([](TTheSettingsDlg &d) {
        // An unknown layout shows the first entry.
        EXPECT_EQ(d.Keyboardbase->currentIndex(), 0);
        EXPECT_TRUE(d.AutoDetect->isChecked());
        EXPECT_TRUE(d.onelang->isChecked());
        EXPECT_EQ(d.LangFilter->currentText(), QStringLiteral("Deutsch"));
        // Choosing a keyboard ticks Manual and turns detection off.
        Choose(d.Keyboardbase, QStringLiteral("English (US, QWERTY)"));
        EXPECT_TRUE(d.Manual->isChecked());
        // Edits() reports autoDetect as an optional that holds false. A value that was never
        // touched would be left empty instead.
        EXPECT_EQ(d.Edits().autoDetect, std::optional<bool>(false));
        // alllangs clears the course-language filter when the dialog is accepted.
        d.alllangs->click();
    });
    kvtest::Act(*form, "Settings1")->trigger();
    // "Display all courses" shows every course.
    QStringList all = kvtest::TopLevelTexts(*form);
    // Sorted, because only the set of courses is checked, not their order.
    all.sort();
    EXPECT_EQ(all, (QStringList{QStringLiteral("Alpha Course"), QStringLiteral("Deutsch Kurs")}));
    // An empty value leaves no line.
    EXPECT_EQ(Stored(inst, QStringLiteral("EditorLang")), QStringLiteral("<none>"));
    EXPECT_EQ(Stored(inst, QStringLiteral("KeyboardLayout")), QStringLiteral("English (US, QWERTY)"));
}

// A profile made at this start opens the dialog as soon as the window runs, not at the first
// click; a later start does not.
TEST_F(SettingsDialogTest, FirstStartDialogOpensRightAfterStartUp)
{
    // In the first pass the profile does not exist yet, so the start creates it. In the second
    // pass the profile is already there.
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "second start");
        Restart();
        // The hook is installed only after the start has returned. It still sees the first-start
        // dialog, because that opening is queued and runs later.
        Author([](TTheSettingsDlg &) {}, QDialog::Rejected);
        // Not inside start-up: its reload would replace what start-up is building.
        EXPECT_EQ(runs, 0);
        // Processing events runs the queued opening. It runs once on the first start and never on
        // later starts.
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, first ? 1 : 0);
        // The new-user mark is cleared in both passes.
        EXPECT_FALSE(form->NewUser());
        // Once only.
        form->SelectNode(kvtest::CourseNode(*form, QStringLiteral("Alpha Course"))->child(0));
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, first ? 1 : 0);
        // The window is closed before the next pass restarts the editor.
        form->close();
    }
}

TEST_F(SettingsDialogTest, FirstStartDialogOpensAfterTheSelectionIsHandled)
{
    Start();
    // Marking the user as new by hand starts the first-start flow from a selection rather than
    // from start-up.
    form->SetNewUser(true);
    kvtest::Node lesson = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"))->child(0);
    // Accepting reloads the courses, which replaces every node.
    Author([](TTheSettingsDlg &d) { Choose(d.LangFilter, QStringLiteral("English")); });
    // The dialog is not opened inside the selection handler. The new-user mark is cleared at once,
    // and the opening waits for the event loop.
    form->SelectNode(lesson);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(form->NewUser());
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(form->ActiveLanguage(), QStringLiteral("ENG"));
    ASSERT_NE(kvtest::Current(*form), nullptr);
    // After the reload the current lesson is the first chapter of the new front course, so the
    // selection was found again in the rebuilt tree.
    EXPECT_EQ(form->Current().lesson, form->ContList().front()->Chapters[0].get());
}

TEST_F(SettingsDialogTest, SettingsAreTheWayOutOfAMissingLayoutAtStart)
{
    // With the default layout missing and only qwertz.kbd present, the start fails to load a
    // layout and opens with an empty tree.
    inst.Remove(QStringLiteral("keyboards/qwerty.kbd"));
    CopyShippedLayout(inst, QStringLiteral("qwertz.kbd"));
    dlg.ExpectMessage(QStringLiteral("qwerty.kbd not found!"));
    Start();
    EXPECT_EQ(kvtest::TopLevelCount(*form), 0);
    // These actions stay enabled with no courses loaded, so the author can still reach the
    // settings and fix the layout.
    for (QAction *a :
         {kvtest::Act(*form, "Settings1"), kvtest::Act(*form, "SettingsBtn"), kvtest::Act(*form, "HelpAbout1"),
          kvtest::Act(*form, "ShowVirtualKbd1"), kvtest::Act(*form, "ShowVirtualKbd")})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    Author([](TTheSettingsDlg &d) { Choose(d.Keyboardbase, kGerman); });
    kvtest::Act(*form, "Settings1")->trigger();
    // Choosing the layout that is present reloads the courses and fills the layout and object
    // choice lists.
    EXPECT_EQ(kvtest::TopLevelTexts(*form), QStringList{QStringLiteral("Alpha Course")});
    EXPECT_GT(kvtest::Ctl<QComboBox>(*form, "ContentsKeyboardCombo")->count(), 0);
    EXPECT_GT(kvtest::Ctl<QComboBox>(*form, "objectCombo")->count(), 0);
}

TEST_F(SettingsDialogTest, InterfaceLanguageIsStoredAndUsedFromTheStart)
{
    // A minimal German text table, enough for the window title and one object name.
    inst.Write(QStringLiteral("language.GER"),
               {QStringLiteral("0=LANGUAGE"), QStringLiteral("1=Kestrova DE"), QStringLiteral("1620=Genauigkeit")});
    Start();
    Author([](TTheSettingsDlg &d) { Choose(d.UILanguage, QStringLiteral("Deutsch")); });
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_EQ(Stored(inst, QStringLiteral("EditorUILanguage")), QStringLiteral("GER"));
    // The title in German: the product name from the language file, the rest translated.
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Kestrova DE-Kurseditor")))
        << form->windowTitle().toStdString();
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "objectCombo")->itemText(1), QStringLiteral("Genauigkeit"));
    // The course filter is another thing.
    EXPECT_TRUE(form->ActiveLanguage().isEmpty());
    Restart();
    // The stored interface language is used again at the next start, before the window opens.
    EXPECT_EQ(form->Session()->ApplicationTitle.left(11), QStringLiteral("Kestrova DE"));
}

TEST_F(SettingsDialogTest, AProfileThatCannotBeWrittenIsReported)
{
    Start();
    // A folder where the profile file was: the new file cannot take its place.
    QFile::remove(inst.Path(kProfile));
    kvtest::WriteBytes(inst.Path(kProfile + QStringLiteral("/keep")), "x");
    // The message only has to name the profile file.
    dlg.ExpectMessage(QStringLiteral("KVEditor.usr"));
    Author([](TTheSettingsDlg &d) { Choose(d.LangFilter, QStringLiteral("English")); });
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_EQ(dlg.Pending(), 0);
    // They count for this run.
    EXPECT_EQ(form->ActiveLanguage(), QStringLiteral("ENG"));
}

TEST(AboutBox, ShowsProductVersionNoticeAndUser)
{
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    // The user name is fed by a fixed function, so the box shows the same name under any account.
    kvtest::Ctl<kv::app::TAboutBox>(*form, "AboutBox")->UserNameSource = [] { return QStringLiteral("Ada Lovelace"); };
    int shown = 0;
    kvtest::Ctl<kv::app::TAboutBox>(*form, "AboutBox")->ExecHook = [&](TAboutBox &box) {
        ++shown;
        EXPECT_EQ(box.ProductName->text(), QStringLiteral("Kestrova Course Editor"));
        EXPECT_EQ(box.Version->text(), QStringLiteral("Version ") + kv::ProgramVersionText());
        EXPECT_EQ(box.UserName->text(), QStringLiteral("Ada Lovelace"));
        EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
        EXPECT_FALSE(box.AboutQtButton->isHidden());
        // The hook checks the box contents, then returns Accepted as the result of the box.
        return int(QDialog::Accepted);
    };
    kvtest::Act(*form, "HelpAbout1")->trigger();
    EXPECT_EQ(shown, 1);
}

TEST(AboutBox, DisplayNameIsTheFullNameElseTheLogin)
{
    const struct {
        const char *gecos, *login, *shown;
    } cases[] = {
        {"Ada Lovelace,Room 12,555-0100,", "ada", "Ada Lovelace"},
        {"Ada Lovelace", "ada", "Ada Lovelace"},
        {",,,", "ada", "ada"},
        {"", "ada", "ada"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisplayNameFrom(QString::fromUtf8(c.gecos), QString::fromUtf8(c.login)), QString::fromUtf8(c.shown))
            << c.gecos;
}
