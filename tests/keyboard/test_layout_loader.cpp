// Reading layout files: coordinates, captions, keywords, control keys, failures.
#include "KeyPainter.h"
#include "KeyboardTestUtil.h"

#include <QDir>
#include <QImage>

#include <array>
#include <limits>

using namespace kv;
using kvtest::KeyboardTest;
using kvtest::WriteLayout;

namespace {

// Writes the lines to t.kbd in the fixture's temporary folder and loads it through Load, which
// expects result 1 and no error report. Each call overwrites the same file, so a test keeps only
// the data it got back.
class LayoutLoader : public KeyboardTest {
protected:
    std::shared_ptr<TKeyDataExt> LoadLines(const QStringList &lines)
    {
        return Load(WriteLayout(tmp, QStringLiteral("t.kbd"), lines));
    }
};

// Expected geometry of one key, compared with X, Y, Width and Height.
struct Rect {
    int x, y, w, h;
};

TEST_F(LayoutLoader, CoordinatesFollowThePreviousKeyWhateverFormItUsed)
{
    auto d = LoadLines({
        "defaultsize;30;31",
        "key;1;40;70;40;40;-;a",
        "key;2;+4;0;0;0;-;s",         // 40 + 40 + 4
        "key;3;+4;0;0;0;-;d",         // keeps moving: 84 + 40 + 4
        "controlkey;4;+10;0;50;0;-;1;Shift",  // control keys move the row on too
        "key;4;-2;+5;0;0;-;f",        // 178 + 50 - 2, below: 70 + 40 + 5
        "key;5;0;0;x;y;-;g",          // same place; sizes that are no number take the defaults
        "key;6;7;8;9;10;-;h",         // absolute values
        "key;7;+1234;0;0;0;-;j",      // at most three digits after the sign
    });
    ASSERT_TRUE(d);
    // A signed X or Y is relative to the far edge of the previous key line of any kind, plus the
    // offset. A 0 repeats the previous key's value, and a size that is no number takes
    // defaultsize. For j, the "+1234" reads as +123, so X = 7 + 9 + 123 = 139.
    const std::vector<Rect> want = {{40, 70, 40, 40},  {84, 70, 40, 40},  {128, 70, 40, 40},
                                    {178, 70, 50, 40}, {226, 115, 50, 40}, {226, 115, 30, 31},
                                    {7, 8, 9, 10},     {7 + 9 + 123, 8, 9, 10}};
    // Asserted first so the indexed loop below never reads past the end.
    ASSERT_EQ(d->Keys.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const TKeyInfoExt &k = *d->Keys[i];
        EXPECT_EQ(k.X, want[i].x) << "key " << i;
        EXPECT_EQ(k.Y, want[i].y) << "key " << i;
        EXPECT_EQ(k.Width, want[i].w) << "key " << i;
        EXPECT_EQ(k.Height, want[i].h) << "key " << i;
    }
}

TEST_F(LayoutLoader, CaptionsFlagsAndFixedKeys)
{
    auto d = LoadLines({
        "key;x;0;0;40;40;NdAhsZq;EMPTY;#32;% ;#13;a|b",
        "key;1;0;0;40;40;-;%;;:",
        "tabkey;1;0;0;40;40;-;ignored",
        "enterkey;8;0;0;40;40;-",
        "spacekey;9;0;0;40;40;-",
        "backspacekey;8;0;0;40;40;-",
        "capslockkey;1;0;0;40;40;-;Caps",
        "bowlkey;1;0;0;40;40;-;k",
    });
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Keys.size(), 8u);
    const TKeyInfoExt &k = *d->Keys[0];
    // A finger field that is no number gives -1.
    EXPECT_EQ(k.Finger, -1);
    EXPECT_TRUE(k.Nipple && k.Dark && k.AlwaysActive && k.Hidden && k.smallFont && k.HighlightError);
    // EMPTY stands for an empty caption.
    EXPECT_EQ(k.Captions[0], "");
    // #32 is a character given by its decimal code, here a space.
    EXPECT_EQ(k.Captions[1], " ");
    EXPECT_EQ(k.Captions[2], "%");
    EXPECT_EQ(k.Captions[3], "\r");
    // The alternatives in "a|b" stay together in the stored caption. Only getCaption picks the
    // first.
    EXPECT_EQ(k.Captions[4], "a|b");
    // A plain key has no control index.
    EXPECT_EQ(k.CtrlIndex, -1);
    // A lone "%" followed by an empty field stands for a semicolon, since the line itself is split
    // on semicolons.
    EXPECT_EQ(d->Keys[1]->Captions[0], ";");
    EXPECT_EQ(d->Keys[1]->Captions[1], ":");
    // Tab, Enter, Space and Backspace keys get a fixed caption 0 whatever the file says, and the
    // tab key's own caption is dropped. The Caps Lock key keeps its written caption.
    EXPECT_EQ(d->Keys[2]->Captions[0], "\t");
    EXPECT_EQ(d->Keys[2]->Captions[1], "");
    EXPECT_EQ(d->Keys[3]->Captions[0], "\r");
    EXPECT_EQ(d->Keys[4]->Captions[0], " ");
    EXPECT_EQ(d->Keys[5]->Captions[0], "\b");
    EXPECT_EQ(d->Keys[6]->Captions[0], "Caps");
    EXPECT_TRUE(d->Keys[7]->BowlKey);
    // Every character key's 21 levels are on offer.
    EXPECT_EQ(d->GAvailableKeys, QString(" %\ra|b;:\t\r \bCapsk"));
    // Shown captions: key names and the first alternative.
    EXPECT_EQ(d->Keys[2]->getCaption(0), "Tab");
    // The space caption is shown as its name.
    EXPECT_EQ(k.getCaption(1), "Space");
    EXPECT_EQ(k.getCaption(4), "a");
    // Levels run 0..20, so 21 is one past the end.
    EXPECT_THROW(k.getCaption(21), std::out_of_range);
}

TEST_F(LayoutLoader, SettingsLines)
{
    auto d = LoadLines({
        "layoutcode;0000040C",
        "homerow;asdfjkl%;",
        "fontsize;20;12;11",
        "commadot;1",
        "keybpicfile;Pics\\Board.PNG;5;-6",
    });
    ASSERT_TRUE(d);
    EXPECT_EQ(d->layout, "0000040C");
    // The language id is the last two characters of the layout code.
    EXPECT_EQ(d->keyboardlanguageid, "0C");
    // "%" followed by the empty field after it gives the semicolon, as in key captions.
    EXPECT_EQ(d->HomeRow, "asdfjkl;");
    EXPECT_EQ(d->materialBase, "qwerty");  // no "materialbased" line
    EXPECT_EQ(d->normalFontSize, 20);
    EXPECT_EQ(d->smallFontSize, 12);
    EXPECT_EQ(d->indexFontSize, 11);
    EXPECT_EQ(d->commadot, 1);
    EXPECT_EQ(d->KeybPicLeft, 5);
    EXPECT_EQ(d->KeybPicTop, -6);
    EXPECT_EQ(d->KeybPicFile, "Pics\\Board.PNG");  // not found: kept as written

    // Drill lines pick layouts by material base or language id, in any case.
    for (const char *sel : {"EVENT", "event_0c", "EVENT_0C", "Event_QWERTY", "event_Mine"})
        EXPECT_TRUE(d->SelectsLayout(sel, "mine")) << sel;
    // Another id or base does not match, and neither does an empty suffix or a word that only
    // starts with "event".
    for (const char *sel : {"EVENT_09", "event_azerty", "event_", "events"})
        EXPECT_FALSE(d->SelectsLayout(sel)) << sel;
}

TEST_F(LayoutLoader, PicturesAreFoundWithoutRegardToCase)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(QDir(tmp.path()).mkpath("pics"));
    // The picture's real name differs in case from what the layout line asks for.
    ASSERT_TRUE(img.save(tmp.filePath("pics/Key.png")));
    ASSERT_TRUE(img.save(tmp.filePath("Board.png")));
    auto d = LoadLines({
        "keybpicfile;BOARD.PNG;0;0",
        "key;1;0;0;40;40;-;PIC=Pics\\KEY.png,pics\\missing.png;a",
        "key;1;0;0;40;40;-;pic=nothing.png;b",
    });
    ASSERT_TRUE(d);
    // The path is resolved against the layout file's folder and given back with the real spelling.
    EXPECT_EQ(d->KeybPicFile, tmp.filePath("Board.png"));
    ASSERT_EQ(d->Keys.size(), 2u);
    EXPECT_TRUE(d->Keys[0]->PictureKey);
    // The missing second name in the list does not stop the first picture from loading.
    EXPECT_FALSE(d->Keys[0]->KeyPic.isNull());
    EXPECT_TRUE(d->Keys[0]->MarkedPic.isNull());
    EXPECT_EQ(d->Keys[0]->Captions[0], "a");
    // A picture that cannot be found leaves a plain key, and the caption fields after it still
    // apply.
    EXPECT_FALSE(d->Keys[1]->PictureKey);
    EXPECT_EQ(d->Keys[1]->Captions[0], "b");
}

TEST_F(LayoutLoader, ControlKeysGoToTheTableOfTheirHand)
{
    auto d = LoadLines({
        "shiftcontrolkey;1;0;0;40;40;-;1;Ignored;X",
        "shiftcontrolkey;8;0;0;40;40;-;1;Ignored",
        "controlkey;6;0;0;40;40;-;4;AltGr",
        "controlkey;3;0;0;40;40;-;4;AltGr2",  // later key, left hand
        "controlkey;2;0;0;40;40;-;x;None",
    });
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Keys.size(), 5u);
    // Finger 1 and 3 keys go to the left-hand table, finger 6 and 8 keys to the right-hand one.
    // The field after the flags is the index into that table.
    EXPECT_EQ(d->LeftControlKeys[1], d->Keys[0].get());
    EXPECT_EQ(d->RightControlKeys[1], d->Keys[1].get());
    EXPECT_EQ(d->RightControlKeys[4], d->Keys[2].get());
    EXPECT_EQ(d->LeftControlKeys[4], d->Keys[3].get());
    // A shiftcontrolkey's caption 0 is always the Shift name, and the written caption is
    // discarded. A further field becomes caption 1.
    EXPECT_EQ(d->Keys[0]->Captions[0], "Shift");  // the name of the Shift key
    EXPECT_EQ(d->Keys[0]->Captions[1], "X");
    EXPECT_EQ(d->Keys[2]->CtrlIndex, 4);
    // An index that is no number leaves the key out of both tables instead of failing the load.
    EXPECT_EQ(d->Keys[4]->CtrlIndex, -1);
    // Control key captions are not offered as characters.
    EXPECT_TRUE(d->GAvailableKeys.isEmpty());
}

TEST_F(LayoutLoader, RowNeighboursSkipOtherLines)
{
    auto d = LoadLines({
        "key;1;0;70;40;40;-;a",
        "controlkey;1;0;110;40;40;-;1;Shift",
        "xkey;1;0;70;40;40;-;x",
        "key;2;+4;70;40;40;-;s",
        "key;3;+4;0;0;0;-;d",
        "key;1;0;110;40;40;-;z",
    });
    ASSERT_TRUE(d);
    const auto &k = d->Keys;
    // Row links join consecutive key lines on the same Y. The control key and the xkey line
    // between a and s are skipped, and the xkey gets no link of its own.
    EXPECT_EQ(k[0]->nextkey, k[3].get());
    EXPECT_EQ(k[3]->prevkey, k[0].get());
    EXPECT_EQ(k[3]->nextkey, k[4].get());
    EXPECT_EQ(k[4]->nextkey, nullptr);  // the next key line is on another row
    EXPECT_EQ(k[5]->prevkey, nullptr);
    EXPECT_EQ(k[2]->prevkey, nullptr);
    // Only the direct neighbours count: s has a before it and d after it, while d has only s.
    EXPECT_EQ(d->getSameRowKeys('s'), "ad");
    EXPECT_EQ(d->getSameRowKeys('d'), "s");
}

TEST_F(LayoutLoader, VersionSixLoadsNoKeys)
{
    const QString path = WriteLayout(tmp, "old.kbd", {"$version=6", "key;1;0;0;40;40;-;a"});
    TKeyDataExt d;
    // A version 6 file is refused before any key line is read.
    EXPECT_EQ(d.LoadFromFile(path), -89);
    EXPECT_TRUE(d.Keys.empty());
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0].code, -89);
    // The report names the file so the user can find it.
    EXPECT_TRUE(errors.reports[0].detail.contains("old.kbd"));
    errors.reports.clear();
}

TEST_F(LayoutLoader, MalformedLinesEndTheLoadAndKeepTheKeysBefore)
{
    const QStringList bad[] = {
        {"key;1;2;3"},                                    // fewer than six fields
        {"commadot;yes"},
        {"keybpicfile;a.png;1;x"},
        {"shiftcontrolkey;1;0;0;40;40;-;1"},              // no caption field
        {"controlkey;1;0;0;40;40;-;21;X"},                // control index above 20
        {"key;1;0;0;40;40;-;a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t;u;v"},  // 22 captions
    };
    for (const QStringList &line : bad) {
        SCOPED_TRACE(qPrintable(line.join("")));
        const QString path = WriteLayout(tmp, "bad.kbd", QStringList{"' comment", "key;1;0;0;40;40;-;a"} + line +
                                                               QStringList{"key;1;0;0;40;40;-;b"});
        TKeyDataExt d;
        // Each of these lines fails, although a size that is no number or a control index that is
        // no number only falls back to a default.
        EXPECT_EQ(d.LoadFromFile(path), -11);
        // Keys read before the bad line stay, and the line after it is never read.
        ASSERT_EQ(d.Keys.size(), 1u);
        EXPECT_EQ(d.Keys[0]->Captions[0], "a");
        ASSERT_EQ(errors.reports.size(), 1u);
        EXPECT_TRUE(errors.reports[0].detail.contains("bad.kbd"));
        EXPECT_TRUE(errors.reports[0].detail.contains("line 3"));
        errors.reports.clear();
    }
}

// A file that opens is loaded even when nothing in it is a layout line; only unreadable files,
// version 6 and malformed lines fail.
TEST_F(LayoutLoader, DamagedFilesNeverBringTheLoaderDown)
{
    const QString empty = tmp.filePath("empty.kbd");
    kvtest::WriteBytes(empty, {});
    const QString garbage = tmp.filePath("garbage.kbd");
    // The length is passed explicitly so the embedded zero bytes are written too.
    kvtest::WriteBytes(garbage, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe;;;%\n", 23));
    for (const QString &path : {empty, garbage}) {
        TKeyDataExt d;
        EXPECT_EQ(d.LoadFromFile(path), 1) << qPrintable(path);
        EXPECT_TRUE(d.Keys.empty());
        // With no settings line, the material base keeps its default.
        EXPECT_EQ(d.materialBase, "qwerty");
    }

    // Relative coordinates far outside any picture are clamped, not overflowed.
    auto d = LoadLines({"key;1;1;2147483647;-2147483648;2147483647;-;a", "key;1;-999;+999;0;0;-;b"});
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Keys.size(), 2u);
    // The first key's width -2147483648 is clamped to -kLayoutSizeLimit. b's X is then 1 +
    // (-kLayoutSizeLimit) - 999, and its Y, 2147483647 plus more, is clamped to the coordinate
    // limit.
    EXPECT_EQ(d->Keys[1]->X, 1 - kLayoutSizeLimit - 999);
    EXPECT_EQ(d->Keys[1]->Y, kLayoutCoordinateLimit);

    // Truncated layouts load or fail cleanly (a cut every few bytes lands in every kind of field).
    for (const char *name : {"keyboard/us.kbd", "keyboard/dynamic.kbd"}) {
        const QByteArray whole = kvtest::ReadBytes(kvtest::FixturePath(name));
        const QString cut = tmp.filePath("cut.kbd");
        // A step of 7 covers the empty file (n = 0) and cuts inside every kind of field. The whole
        // file is included only when its size is a multiple of 7.
        for (qsizetype n = 0; n <= whole.size(); n += 7) {
            kvtest::WriteBytes(cut, whole.left(n));
            TKeyDataExt t;
            const int r = t.LoadFromFile(cut);
            // Only success or the malformed-line code is acceptable, so no cut may crash or return
            // another error.
            EXPECT_TRUE(r == 1 || r == -11) << name << " cut at " << n << ": " << r;
        }
    }
    // Cut files report their errors, so these are cleared before the fixture's capture is
    // destroyed.
    errors.reports.clear();
}

TEST_F(LayoutLoader, MissingFileKeepsTheLayoutWhole)
{
    TKeyDataExt d;
    ASSERT_EQ(d.LoadFromFile(kvtest::FixturePath("keyboard/us.kbd")), 1);
    const size_t keys = d.Keys.size();
    TKeyInfoExt *a = d.getKeyInfo("a");
    // A file that does not open returns -1 before anything is replaced, and reports nothing.
    EXPECT_EQ(d.LoadFromFile(tmp.filePath("nothing.kbd")), -1);
    EXPECT_EQ(d.Keys.size(), keys);
    EXPECT_EQ(d.layout, "00000409");
    // The key objects themselves survive, so pointers held elsewhere stay valid.
    EXPECT_EQ(d.getKeyInfo("a"), a);
    EXPECT_EQ(d.thefilename, kvtest::FixturePath("keyboard/us.kbd"));
    EXPECT_TRUE(errors.reports.empty());
}

TEST_F(LayoutLoader, ALoadKeepsTheSettingsAFileDoesNotName)
{
    TKeyDataExt d;
    d.semicolonReplacement = QChar(u'\u00B7');
    ASSERT_EQ(d.LoadFromFile(kvtest::FixturePath("keyboard/de.kbd")), 1);
    const QString path = WriteLayout(tmp, "bare.kbd", {"key;1;0;0;40;40;-;a"});
    ASSERT_EQ(d.LoadFromFile(path), 1);
    // Settings the bare file does not name carry over from de.kbd.
    EXPECT_EQ(d.materialBase, "qwertz");
    EXPECT_EQ(d.HomeRow, QString("asdfjklö"));
    EXPECT_EQ(d.keyboardlanguageid, "07");
    // The layout code does not carry over, though the language id does.
    EXPECT_EQ(d.layout, "");
    // A replacement set by the caller survives both loads.
    EXPECT_EQ(d.semicolonReplacement, QChar(u'\u00B7'));
    EXPECT_EQ(d.normalFontSize, 18);
    EXPECT_EQ(d.Keys.size(), 1u);
}

// A dynamic layout takes its characters, home row and arrangement from the system layout.
TEST_F(LayoutLoader, DynamicLayoutFollowsTheSystemLayout)
{
    system.LoadPreset("de");
    auto d = Load(kvtest::FixturePath("keyboard/dynamic.kbd"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->dynamicl);
    EXPECT_EQ(d->HomeRow, QString("asdfjklö"));
    EXPECT_EQ(d->materialBase, "qwertz");
    const TKeyInfoExt *q = d->getKeyInfo("q");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Captions[1], "Q");
    // Captions come from the system layout's levels, here Shift and AltGr on the q key.
    EXPECT_EQ(q->Captions[4], "@");
    EXPECT_EQ(q->ScanCode, 16);
    TKeyInfoExt *ctrl = nullptr;
    // The control key to hold with the character is handed back through the pointer.
    EXPECT_EQ(d->getKeyInfo("@", &ctrl), q);
    EXPECT_EQ(ctrl, d->RightControlKeys[4]);
    // Scan 21 is z on the German system and 39 is ö. Scan 99 has no key and is skipped.
    EXPECT_EQ(d->GetKeysByScanCodes({21, 39, 99}), QString("zö"));

    // "dynamiclayout" acts on the lines after it only.
    auto dynamicFirst = Load(WriteLayout(tmp, "a.kbd", {"dynamiclayout", "homerow;jkl"}));
    ASSERT_TRUE(dynamicFirst);
    // The system is still German, so its home row replaces the homerow line that follows
    // dynamiclayout.
    EXPECT_EQ(dynamicFirst->HomeRow, QString("asdfjklö"));
    auto fileFirst = Load(WriteLayout(tmp, "b.kbd", {"homerow;jkl", "dynamiclayout"}));
    ASSERT_TRUE(fileFirst);
    // With dynamiclayout after it, the file's home row stays.
    EXPECT_EQ(fileFirst->HomeRow, "jkl");

    system.LoadPreset("us");
    system.Set(16, 0, "'");
    system.Set(17, 0, ",");
    system.Set(18, 0, ".");
    system.Set(19, 0, "p");
    system.Set(20, 0, "y");
    // Scan codes 16 to 20 now carry the Dvorak top row, so the loader's guess of the material base
    // follows the system.
    auto dvorak = Load(kvtest::FixturePath("keyboard/dynamic.kbd"));
    EXPECT_EQ(dvorak->materialBase, "dvorak");
}

TEST_F(LayoutLoader, CommaDotKeyTakesTheNumberPadDecimal)
{
    system.LoadPreset("de");
    auto d = LoadLines({"commadot;1", "commadotkey;8;0;0;40;40;-;.;x", "key;7;0;0;40;40;-;a;A;EMPTY;EMPTY;."});
    ASSERT_TRUE(d);
    // On the German system the number pad decimal is a comma, and it replaces the file's ".".
    EXPECT_EQ(d->Keys[0]->Captions[0], ",");
    EXPECT_TRUE(d->GAvailableKeys.contains(','));
    EXPECT_EQ(d->CaptionToChar(","), QChar(','));
    // A dot typed on a layout whose dot sits on a comma key becomes that key's caption 0.
    d->Keys[0]->Captions[0] = ",|.";
    // With commadot set, a dot maps to the caption 0 of the key whose alternatives hold it.
    EXPECT_EQ(d->CaptionToChar("."), QChar(','));
    d->commadot = 0;
    EXPECT_EQ(d->CaptionToChar("."), QChar('.'));
    // An empty caption gives a null character.
    EXPECT_EQ(d->CaptionToChar(""), QChar());
}

}  // namespace

// One wild number must not size the drawn keyboard: every value is clamped to the layout's
// range when read, and the log says which, where.
TEST_F(LayoutLoader, NumbersAreClampedToTheLayoutsRangeAndLogged)
{
    QStringList log;
    const kv::ErrorLoggerFn before = kv::CurrentErrorLogger();
    kv::SetErrorLogger([&log](int, const QString &text) { log << text; });
    auto d = Load(kvtest::FixturePath(QStringLiteral("keyboard/wild-numbers.kbd")));
    // The logger is restored before any ASSERT can return, since the lambda refers to the local
    // log.
    kv::SetErrorLogger(before);
    ASSERT_TRUE(d);
    const int c = kLayoutCoordinateLimit, w = kLayoutSizeLimit;
    // The first key lies within range, and the others are clamped. Negative sizes stop at
    // -kLayoutSizeLimit rather than at zero.
    const std::vector<Rect> want = {{2, 2, 32, 32}, {c, c, 32, 32}, {c, c, w, -w}, {c, c, w, -w}};
    ASSERT_EQ(d->Keys.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const TKeyInfoExt &k = *d->Keys[i];
        EXPECT_EQ((std::array{k.X, k.Y, k.Width, k.Height}), (std::array{want[i].x, want[i].y, want[i].w, want[i].h}))
            << "key " << i;
    }
    // The log gives 0..200 as the range for the normal font size, so 2147483647 becomes 200. The
    // small and index sizes end as 0 and 14.
    EXPECT_EQ((std::array{d->normalFontSize, d->smallFontSize, d->indexFontSize}), (std::array{kLayoutFontLimit, 0, 14}));
    EXPECT_EQ(d->KeybPicLeft, c);
    EXPECT_EQ(d->KeybPicTop, -c);
    // Eleven numbers: ten told with their line, then a count.
    ASSERT_EQ(log.size(), 11) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("wild-numbers.kbd, line 5: normal font size 2147483647 lies outside 0..200; 200 is used")))
        << log[0].toStdString();
    EXPECT_TRUE(log[2].endsWith(QStringLiteral("line 7: X 50000 lies outside -2000..2000; 2000 is used"))) << log[2].toStdString();
    EXPECT_TRUE(log[10].endsWith(QStringLiteral("wild-numbers.kbd: 1 more numbers clamped to the layout's range")))
        << log[10].toStdString();
    // So the whole keyboard stays a picture of a few megapixels.
    const QRect extent = KeyboardExtent(*d, QImage());
    // The extent is bounded by the clamped values. With the coordinate range of ±2000 the log
    // gives for X, it is 2032 pixels square.
    EXPECT_EQ(extent, QRect(0, 0, c + 32, c + 32));
}
