#pragma once
// Practice material made at run time: random short letter groups over a set of characters.
#include <QString>

namespace kv {

class IRandom;

class TPatternGenerator {
public:
    // Draws from random (kv::Random() when none is given), which the program seeds once.
    explicit TPatternGenerator(IRandom *random = nullptr);

    // Groups "abab", "abba", "ab", four different characters ... of exactly the length rounded
    // down to a multiple of 4 (at least 4); empty for no characters or a negative length.
    QString GeneratePattern(const QString &AAvailableChars, int ALength);
    // n characters of chars, all different while chars has that many different ones.
    QString RandomChars(const QString &chars, int n);

private:
    QString AvoidDoubles(const QString &chars, QString group);
    IRandom &m_random;
};

}  // namespace kv
