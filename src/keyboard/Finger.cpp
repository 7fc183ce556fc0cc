/*
 * Turns a finger number into its display name: fingers 1 to 8 read texts 154 to 161, and both
 * thumbs share text 162. When that text is empty, the English array entry at the same index is
 * used; any other number gives "-".
 */
#include "Finger.h"

#include "Services.h"

namespace kv {

QString FingerDisplayName(int finger)
{
    // English names stand in while no text table is loaded (kvtool, tests).
    static const char *const kNames[] = {"left little finger", "left ring finger", "left middle finger",
                                         "left index finger",  "right index finger", "right middle finger",
                                         "right ring finger",  "right little finger", "thumb"};
    int index;
    if (finger >= 1 && finger <= 8)
        index = finger - 1;
    else if (finger == 9 || finger == 10)
        index = 8;
    else
        return QStringLiteral("-");
    const QString text = T(154 + index);
    return text.isEmpty() ? QString::fromLatin1(kNames[index]) : text;
}

}  // namespace kv
