#include "history/member_columns.h"

#include "history/milestones.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <thread>

namespace vemo {

namespace {

// The names of a large team are keyed and sorted on a few threads: on one, 100,000 names take
// about a third of a second, most of the time the window may take to open and sort.
constexpr size_t kNamesPerThread = 20000;
constexpr size_t kMostThreads = 4;

size_t threadsFor(size_t count) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(count / kNamesPerThread, size_t(1), std::min(cores, kMostThreads));
}

// Runs work(part, first, last) over the parts of [0, count) side by side, and waits for them
// all.
template <typename Work> void inParts(size_t count, size_t parts, const Work& work) {
    std::vector<std::thread> threads;
    for (size_t p = 1; p < parts; ++p)
        threads.emplace_back(work, p, count * p / parts, count * (p + 1) / parts);
    work(size_t(0), size_t(0), count / parts);
    for (std::thread& thread : threads)
        thread.join();
}

QString numberCell(const std::optional<qint64>& value, NumberStyle style) {
    return value ? formatWholeNumber(*value, style) : QString();
}

std::optional<qint64> numericKey(const MemberRow& row, MemberColumn column) {
    switch (column) {
    case MemberColumn::Rank:
        return row.pos;
    case MemberColumn::QvRef: {
        bool ok = false;
        const qint64 ref = row.qvRef.trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(ref) : std::nullopt;
    }
    case MemberColumn::Points:
        return row.points;
    case MemberColumn::LastUpdate:
        return row.lastUpdate;
    case MemberColumn::Pace24h:
        return row.pace24;
    case MemberColumn::Gain24h:
        return row.gain1;
    case MemberColumn::Gain7d:
        return row.gain7;
    case MemberColumn::Gain30d:
        return row.gain30;
    case MemberColumn::Rank7d:
        return row.pos7;
    case MemberColumn::Evolution7d:
        return row.rankChange7;
    case MemberColumn::FirstDay:
        return row.firstDay.isValid() ? std::optional<qint64>(row.firstDay.toJulianDay())
                                      : std::nullopt;
    case MemberColumn::Ppd7d:
        return row.ppd7;
    case MemberColumn::NextMilestone:
        return row.points ? nextMilestone(*row.points) : std::nullopt;
    case MemberColumn::DaysToMilestone:
        return row.points && row.ppd7 ? daysToNextMilestone(*row.points, *row.ppd7) : std::nullopt;
    case MemberColumn::Plieur:
        break;
    }
    return std::nullopt;
}

} // namespace

const QStringList& memberHeaders() {
    static const QStringList headers{
        QStringLiteral("Rang"),           QStringLiteral("Plieur"),
        QStringLiteral("QV-ref"),         QStringLiteral("Points"),
        QStringLiteral("Gain 24 h"),      QStringLiteral("Gain 7 j"),
        QStringLiteral("Gain 30 j"),      QStringLiteral("Rang il y a 7 j"),
        QStringLiteral("Évol. 7 j"),      QStringLiteral("Premier jour"),
        QStringLiteral("PPD 7 j"),        QStringLiteral("Prochain jalon"),
        QStringLiteral("Jours au jalon"), QStringLiteral("Dernière mise à jour"),
        QStringLiteral("Rythme 24 h")};
    return headers;
}

QString memberCell(const MemberRow& row, MemberColumn column, NumberStyle style) {
    switch (column) {
    case MemberColumn::Rank:
        return QString::number(row.pos);
    case MemberColumn::Plieur:
        return row.plieur;
    case MemberColumn::QvRef:
        return row.qvRef;
    case MemberColumn::Points:
        return numberCell(row.points, style);
    case MemberColumn::LastUpdate:
        return numberCell(row.lastUpdate, style);
    case MemberColumn::Pace24h:
        return numberCell(row.pace24, style);
    case MemberColumn::Gain24h:
        return numberCell(row.gain1, style);
    case MemberColumn::Gain7d:
        return numberCell(row.gain7, style);
    case MemberColumn::Gain30d:
        return numberCell(row.gain30, style);
    case MemberColumn::Rank7d:
        return row.pos7 ? QString::number(*row.pos7) : QString();
    case MemberColumn::Evolution7d:
        if (!row.rankChange7)
            return QString();
        if (style == NumberStyle::Grouped && *row.rankChange7 > 0)
            return QLatin1Char('+') + QString::number(*row.rankChange7);
        return QString::number(*row.rankChange7);
    case MemberColumn::FirstDay:
        return row.firstDay.toString(QStringLiteral("dd/MM/yyyy"));
    case MemberColumn::Ppd7d:
    case MemberColumn::NextMilestone:
    case MemberColumn::DaysToMilestone:
        return numberCell(numericKey(row, column), style);
    }
    return QString();
}

Qt::SortOrder defaultMemberSortOrder(MemberColumn column) {
    switch (column) {
    case MemberColumn::Rank:
    case MemberColumn::Plieur:
    case MemberColumn::QvRef:
    case MemberColumn::Rank7d:
    case MemberColumn::FirstDay:
    case MemberColumn::DaysToMilestone:
        return Qt::AscendingOrder;
    default:
        return Qt::DescendingOrder;
    }
}

void MemberSorter::sortNames() {
    const std::vector<MemberRow>& rows = m_table->rows;
    const size_t count = rows.size();
    const size_t parts = threadsFor(count);
    // Each part keys its names with a collator of its own.
    std::vector<std::vector<QCollatorSortKey>> partKeys(parts);
    inParts(count, parts, [&](size_t part, size_t first, size_t last) {
        QCollator collator{QLocale(QLocale::French, QLocale::France)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey>& keys = partKeys[part];
        keys.reserve(last - first);
        for (size_t i = first; i < last; ++i)
            keys.push_back(collator.sortKey(rows[i].plieur));
    });
    std::vector<QCollatorSortKey> keys;
    keys.reserve(count);
    for (std::vector<QCollatorSortKey>& part : partKeys)
        keys.insert(keys.end(), std::make_move_iterator(part.begin()),
                    std::make_move_iterator(part.end()));

    const auto before = [&](int a, int b) {
        int c = keys[size_t(a)].compare(keys[size_t(b)]);
        if (c == 0)
            c = rows[size_t(a)].plieur.compare(rows[size_t(b)].plieur);
        return c != 0 ? c < 0 : a < b;
    };
    m_nameOrder.resize(count);
    std::iota(m_nameOrder.begin(), m_nameOrder.end(), 0);
    // Each part sorted on its own thread, then the sorted parts merged two by two.
    std::vector<size_t> bounds;
    for (size_t p = 0; p <= parts; ++p)
        bounds.push_back(count * p / parts);
    inParts(count, parts, [&](size_t, size_t first, size_t last) {
        std::sort(m_nameOrder.begin() + qsizetype(first), m_nameOrder.begin() + qsizetype(last),
                  before);
    });
    for (size_t width = 1; width < parts; width *= 2) {
        for (size_t p = 0; p + width < parts; p += 2 * width)
            std::inplace_merge(
                m_nameOrder.begin() + qsizetype(bounds[p]),
                m_nameOrder.begin() + qsizetype(bounds[p + width]),
                m_nameOrder.begin() + qsizetype(bounds[std::min(p + 2 * width, parts)]), before);
    }
}

std::vector<int> MemberSorter::sorted(MemberColumn column, Qt::SortOrder order) {
    const std::vector<MemberRow>& rows = m_table->rows;
    std::vector<int> indexes(rows.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    const bool descending = order == Qt::DescendingOrder;

    if (column == MemberColumn::Plieur) {
        // French collation, letter case aside; the names as written break the remaining ties.
        // A name is on one row only, so the other direction is this order turned round.
        if (m_nameOrder.size() != rows.size())
            sortNames();
        if (descending)
            return std::vector<int>(m_nameOrder.rbegin(), m_nameOrder.rend());
        return m_nameOrder;
    }

    std::vector<std::optional<qint64>> keys;
    keys.reserve(rows.size());
    for (const MemberRow& row : rows)
        keys.push_back(numericKey(row, column));
    sortByNumberKeys(indexes, keys, descending);
    return indexes;
}

bool memberMatches(const MemberRow& row, MemberFilter filter) {
    switch (filter) {
    case MemberFilter::All:
        return true;
    case MemberFilter::Active:
        return row.active;
    case MemberFilter::New:
        return row.isNew;
    case MemberFilter::Inactive:
        return !row.active;
    }
    return true;
}

} // namespace vemo
