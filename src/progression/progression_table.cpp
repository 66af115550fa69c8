#include "progression/progression_table.h"

#include "common/french_digits.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace vemo {

namespace {

QString numberOrUnknown(const std::optional<qint64>& value, NumberStyle style) {
    return value ? formatWholeNumber(*value, style) : QStringLiteral("?");
}

int trendOf(const std::optional<qint64>& change) {
    if (!change || *change == 0)
        return 0;
    return *change > 0 ? 1 : -1;
}

} // namespace

const QStringList& progressionHeaders() {
    static const QStringList headers{QStringLiteral("Pos"),    QStringLiteral("Évol."),
                                     QStringLiteral("Plieur"), QStringLiteral("QV-ref"),
                                     QStringLiteral("Points"), QStringLiteral("Gain"),
                                     QStringLiteral("WU"),     QStringLiteral("Gain WU")};
    return headers;
}

const QStringList& departedHeaders() {
    static const QStringList headers{QStringLiteral("Pos"), QStringLiteral("Plieur"),
                                     QStringLiteral("Points")};
    return headers;
}

QString progressionCell(const ProgressionRow& row, ProgressionColumn column, NumberStyle style) {
    switch (column) {
    case ProgressionColumn::Pos:
        return QString::number(row.pos);
    case ProgressionColumn::Evolution: {
        if (row.isNew())
            return QStringLiteral("nouveau");
        const std::optional<qint64> places = row.evolution();
        if (!places)
            return QStringLiteral("?"); // positions too far apart for a whole number
        return *places > 0 ? QLatin1Char('+') + QString::number(*places) : QString::number(*places);
    }
    case ProgressionColumn::Plieur:
        return row.plieur;
    case ProgressionColumn::QvRef:
        return row.qvRef;
    case ProgressionColumn::Points:
        return numberOrUnknown(row.points, style);
    case ProgressionColumn::Gain:
        return row.isNew() ? QString() : numberOrUnknown(row.gain(), style);
    case ProgressionColumn::Wu:
        return numberOrUnknown(row.wu, style);
    case ProgressionColumn::GainWu:
        return row.isNew() ? QString() : numberOrUnknown(row.gainWu(), style);
    }
    return QString();
}

QString departedCell(const DepartedRow& row, int column, NumberStyle style) {
    switch (column) {
    case 0:
        return QString::number(row.pos);
    case 1:
        return row.plieur;
    default:
        return numberOrUnknown(row.points, style);
    }
}

int progressionTrend(const ProgressionRow& row, ProgressionColumn column) {
    switch (column) {
    case ProgressionColumn::Evolution:
        return trendOf(row.evolution());
    case ProgressionColumn::Gain:
        return trendOf(row.gain());
    case ProgressionColumn::GainWu:
        return trendOf(row.gainWu());
    default:
        return 0;
    }
}

Qt::SortOrder defaultSortOrder(ProgressionColumn column) {
    switch (column) {
    case ProgressionColumn::Pos:
    case ProgressionColumn::Plieur:
    case ProgressionColumn::QvRef:
        return Qt::AscendingOrder;
    default:
        return Qt::DescendingOrder;
    }
}

std::vector<int> sortProgression(const Progression& progression, ProgressionColumn column,
                                 Qt::SortOrder order) {
    return ProgressionSorter(progression).sorted(column, order);
}

std::vector<int> ProgressionSorter::sorted(ProgressionColumn column, Qt::SortOrder order) {
    const std::vector<ProgressionRow>& rows = m_progression->rows;
    std::vector<int> indexes(rows.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    const bool descending = order == Qt::DescendingOrder;

    if (column == ProgressionColumn::Plieur) {
        // French collation, letter case aside; the names as written break the remaining ties.
        if (m_nameKeys.size() != rows.size()) {
            QCollator collator{QLocale(QLocale::French, QLocale::France)};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            m_nameKeys.clear();
            m_nameKeys.reserve(rows.size());
            for (const ProgressionRow& row : rows)
                m_nameKeys.push_back(collator.sortKey(row.plieur));
        }
        const std::vector<QCollatorSortKey>& keys = m_nameKeys;
        std::sort(indexes.begin(), indexes.end(), [&](int a, int b) {
            int c = keys[size_t(a)].compare(keys[size_t(b)]);
            if (c == 0)
                c = rows[size_t(a)].plieur.compare(rows[size_t(b)].plieur);
            if (c != 0)
                return descending ? c > 0 : c < 0;
            return a < b;
        });
        return indexes;
    }

    std::vector<std::optional<qint64>> keys;
    keys.reserve(rows.size());
    for (const ProgressionRow& row : rows) {
        switch (column) {
        case ProgressionColumn::Pos:
            keys.emplace_back(row.pos);
            break;
        case ProgressionColumn::Evolution:
            keys.push_back(row.evolution());
            break;
        case ProgressionColumn::QvRef:
            keys.push_back(numberKeyOf(row.qvRef));
            break;
        case ProgressionColumn::Points:
            keys.push_back(row.points);
            break;
        case ProgressionColumn::Gain:
            keys.push_back(row.gain());
            break;
        case ProgressionColumn::Wu:
            keys.push_back(row.wu);
            break;
        default:
            keys.push_back(row.gainWu());
            break;
        }
    }
    sortByNumberKeys(indexes, keys, descending);
    return indexes;
}

std::vector<int> largestGains(const Progression& progression, int count) {
    std::vector<int> gainers;
    std::vector<qint64> gains(progression.rows.size(), 0);
    for (size_t i = 0; i < progression.rows.size(); ++i) {
        const std::optional<qint64> gain = progression.rows[i].gain();
        if (gain && *gain > 0) {
            gains[i] = *gain;
            gainers.push_back(int(i));
        }
    }
    const auto end = gainers.begin() + std::min<qsizetype>(std::max(count, 0), gainers.size());
    std::partial_sort(gainers.begin(), end, gainers.end(), [&](int a, int b) {
        return gains[size_t(a)] != gains[size_t(b)] ? gains[size_t(a)] > gains[size_t(b)] : a < b;
    });
    gainers.erase(end, gainers.end());
    return gainers;
}
} // namespace vemo
