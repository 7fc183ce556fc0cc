/*
 * Builds random practice strings from an IRandom. RandomChars draws distinct characters before
 * allowing repeats. GeneratePattern joins four-character groups in one of four two-letter shapes,
 * or four random characters, and AvoidDoubles redraws a group that begins with a doubled
 * character.
 */
#include "PatternGenerator.h"

#include "Clock.h"

#include <QSet>

namespace kv {

namespace {
QString Four(QChar a, QChar b, QChar c, QChar d)
{
    const QChar s[] = {a, b, c, d};
    return QString(s, 4);
}
}  // namespace

TPatternGenerator::TPatternGenerator(IRandom *random) : m_random(random ? *random : Random()) {}

QString TPatternGenerator::RandomChars(const QString &chars, int n)
{
    QString result;
    if (chars.isEmpty() || n <= 0)
        return result;
    // The first loop stops once every distinct character is used. For example, "aab" with n = 4
    // gives a and b in some order, then two free draws that may repeat.
    const int distinct = int(QSet<QChar>(chars.begin(), chars.end()).size());
    int chosenDistinct = 0;
    while (result.size() < n && chosenDistinct < distinct) {
        const QChar c = chars[m_random.Next(int(chars.size()))];
        if (result.contains(c))
            continue;
        result += c;
        ++chosenDistinct;
    }
    while (result.size() < n)
        result += chars[m_random.Next(int(chars.size()))];
    return result;
}

QString TPatternGenerator::AvoidDoubles(const QString &chars, QString group)
{
    // Up to 10 tries. Each try replaces the whole group with two characters from RandomChars, so
    // when chars has a single distinct character the double stays.
    for (int i = 0; i < 10 && group.size() >= 2 && group[0] == group[1]; ++i)
        group = RandomChars(chars, 2);
    return group;
}

QString TPatternGenerator::GeneratePattern(const QString &AAvailableChars, int ALength)
{
    if (AAvailableChars.isEmpty() || ALength < 0)
        return {};
    // Rounds the length down to a multiple of 4, with 4 as the least: 10 gives 8, 3 gives 4, 0
    // gives 4.
    int length = ALength / 4 * 4;
    if (length == 0)
        length = 4;
    QString result;
    while (result.size() < length) {
        const int kind = m_random.Next(5);
        const QString ab = RandomChars(AAvailableChars, 2);
        const QChar a = ab[0], b = ab[1];
        QString group;
        switch (kind) {
        case 0: group = Four(a, b, a, b); break;
        case 1: group = Four(a, a, b, b); break;
        case 2: group = Four(a, b, b, a); break;
        case 3: group = Four(b, b, a, a); break;
        default: group = RandomChars(AAvailableChars, 4); break;
        }
        result += AvoidDoubles(AAvailableChars, group);
    }
    // Groups can come back shorter than 4 from AvoidDoubles, so the loop may stop at a length that
    // is not a multiple of 4. The truncate gives exactly length.
    result.truncate(length);
    return result;
}

}  // namespace kv
