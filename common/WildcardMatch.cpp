#include "WildcardMatch.h"

#include <QList>

bool WildcardMatch(const QString& pattern, const QString& name)
{
    // Code points, so that "?" takes a character outside the basic plane whole.
    const QList<uint> p = pattern.toUcs4();
    const QList<uint> n = name.toUcs4();
    qsizetype pi = 0;
    qsizetype ni = 0;
    // Where the last "*" stood and where its run of matched characters ends: on a mismatch the star takes
    // one character more, so the walk stays linear in practice without recursion.
    qsizetype starAt = -1;
    qsizetype starEnd = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starAt = pi++;
            starEnd = ni;
        } else if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (starAt >= 0) {
            pi = starAt + 1;
            ni = ++starEnd;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') {
        ++pi;
    }
    return pi == p.size();
}
