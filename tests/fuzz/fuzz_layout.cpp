// A layout file from any bytes, read against the fixed US system layout, then asked the look-ups
// drills, checks and the on-screen keyboard make.
#include "FuzzSupport.h"
#include "KeyDataExt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvfuzz::InputScope scope;
    // Null means the file could not be opened, so there is nothing to ask.
    auto layout = kvfuzz::LoadLayoutInput(data, size);
    if (!layout)
        return 0;

    // Every key is asked its caption at each of the kKeyLevels levels, so every level index is
    // reached for every key.
    for (const auto &key : layout->Keys)
        for (int level = 0; level < kv::kKeyLevels; ++level)
            key->getCaption(level);
    // Letters, a digit, punctuation, space, tab, carriage return, accented letters, accent marks
    // and the euro sign, so each look-up below meets characters a US layout has and ones it may
    // lack.
    const QString probe = QStringLiteral("aZ5;:% \t\r\u00e9\u00c4\u00df\u00f1^`~\u20ac|");
    for (QChar c : probe) {
        // Both out-pointers start null; LookupAccent reuses ctrl after getKeyInfo may have set it.
        kv::TKeyInfoExt *ctrl = nullptr, *ctrl2 = nullptr;
        layout->getKeyInfo(QString(c), &ctrl, &ctrl2);
        QChar base;
        layout->LookupAccent(QString(c), &ctrl, &base);
        layout->GetCtrlKey(QString(c));
        layout->GetFinger(c);
        layout->GetControlKeyFinger(c);
        layout->CaptionToChar(QString(c));
        layout->HomeRowKey(c);
        layout->getSameFingerKeys(c);
        layout->getSameFingerLetters(c);
        layout->getMirrorFingerKeys(c);
        layout->getSameRowKeys(c);
    }
    layout->GetFingers(probe);
    // Fixed scan codes, finger numbers and rows serve as probes; every result is dropped.
    layout->GetKeysByScanCodes({2, 16, 30, 44, 57});
    layout->GetKeysByFingers({1, 4, 8}, true);
    layout->GetHomeRowByFingers({1, 2, 3, 4});
    // Rows 1 to 4, each with 12 as the count argument.
    for (int row = 1; row <= 4; ++row) {
        layout->GenerateRowPattern(row, 12);
        layout->GenerateFingerRowPattern({2, 7}, row, 12);
    }
    layout->GenerateFingerPattern({1, 8}, 12);
    layout->SelectsLayout(QStringLiteral("EVENT_QWERTZ"), QStringLiteral("alt"));
    layout->activateWindowsLayout(true);
    layout->RemoteSpecialKeysForGame();
    return 0;
}
