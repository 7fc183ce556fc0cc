#pragma once
// Finger numbers of the layouts: 1-4 left little to index, 5-8 right index to little,
// 9 and 10 the thumbs.
#include <QString>

namespace kv {

constexpr int kFirstFinger = 1;
constexpr int kLastFinger = 10;

inline bool IsLeftHandFinger(int finger) { return finger >= 1 && finger <= 4; }
inline bool IsRightHandFinger(int finger) { return finger >= 5 && finger <= 8; }
// 9 - finger for 1..8; 0 for thumbs and anything else (they have no mirror).
inline int MirrorFinger(int finger) { return finger >= 1 && finger <= 8 ? 9 - finger : 0; }

// The localised name (texts 154..162); "-" for numbers that are no finger.
QString FingerDisplayName(int finger);

}  // namespace kv
