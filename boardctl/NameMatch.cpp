/*
 * Suggests names close to a mistyped one. Each candidate is case-folded and scored 0 when it
 * contains the folded, trimmed wanted text, and otherwise by its edit distance. Candidates within
 * a limit are ranked by score and the first three are returned in their own spelling.
 */
#include "boardctl/NameMatch.h"

#include <algorithm>
#include <vector>

namespace tarnbeck::ctl {

namespace {

// Levenshtein distance kept in one row: row[j] is the distance from the first i characters of a to
// the first j of b, and diagonal holds the previous row's value at j-1 before it is overwritten.
// For example, "kitten" and "sitting" give 3.
qsizetype editDistance(const QString& a, const QString& b)
{
    std::vector<qsizetype> row(std::size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) {
        row[std::size_t(j)] = j;
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[std::size_t(j)];
            const qsizetype change = diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, change});
            diagonal = above;
        }
    }
    return row[std::size_t(b.size())];
}

} // namespace

QStringList closestNames(const QString& wanted, const QStringList& names)
{
    const QString key = wanted.toCaseFolded().trimmed();
    // At least 3 edits, growing to a third of the key's length: a 5-character key allows 3, a
    // 12-character key allows 4.
    const qsizetype limit = std::max<qsizetype>(3, key.size() / 3);
    std::vector<std::pair<qsizetype, QString>> ranked;
    for (const QString& name : names) {
        const QString folded = name.toCaseFolded();
        // An empty key is contained in every name, so each scores 0 and the first three names are
        // returned.
        const qsizetype distance = folded.contains(key) ? 0 : editDistance(key, folded);
        if (distance <= limit) {
            ranked.emplace_back(distance, name);
        }
    }
    // The stable sort keeps names of equal score in the order they were given.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList closest;
    for (std::size_t i = 0; i < ranked.size() && closest.size() < 3; ++i) {
        closest << ranked[i].second;
    }
    return closest;
}

} // namespace tarnbeck::ctl
