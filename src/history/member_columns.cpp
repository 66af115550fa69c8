#include "history/member_columns.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace vemo {

namespace {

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
    case MemberColumn::Plieur:
        break;
    }
    return std::nullopt;
}

} // namespace

const QStringList& memberHeaders() {
    static const QStringList headers{QStringLiteral("Rang"),      QStringLiteral("Plieur"),
                                     QStringLiteral("QV-ref"),    QStringLiteral("Points"),
                                     QStringLiteral("Gain 24 h"), QStringLiteral("Gain 7 j"),
                                     QStringLiteral("Gain 30 j"), QStringLiteral("Rang il y a 7 j"),
                                     QStringLiteral("Évol. 7 j"), QStringLiteral("Premier jour")};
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
        return Qt::AscendingOrder;
    default:
        return Qt::DescendingOrder;
    }
}

std::vector<int> MemberSorter::sorted(MemberColumn column, Qt::SortOrder order) {
    const std::vector<MemberRow>& rows = m_table->rows;
    std::vector<int> indexes(rows.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    const bool descending = order == Qt::DescendingOrder;

    if (column == MemberColumn::Plieur) {
        // French collation, letter case aside; the names as written break the remaining ties.
        if (m_nameKeys.size() != rows.size()) {
            QCollator collator{QLocale(QLocale::French, QLocale::France)};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            m_nameKeys.clear();
            m_nameKeys.reserve(rows.size());
            for (const MemberRow& row : rows)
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
    for (const MemberRow& row : rows)
        keys.push_back(numericKey(row, column));
    std::sort(indexes.begin(), indexes.end(), [&](int a, int b) {
        const std::optional<qint64>& ka = keys[size_t(a)];
        const std::optional<qint64>& kb = keys[size_t(b)];
        if (ka.has_value() != kb.has_value())
            return ka.has_value();
        if (ka && *ka != *kb)
            return descending ? *ka > *kb : *ka < *kb;
        return a < b;
    });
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
