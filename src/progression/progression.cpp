#include "progression/progression.h"

#include "common/french_digits.h"

#include "store/day_dates.h"
#include "store/progression_queries.h"
#include "store/rankings_store.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <numeric>

namespace vemo {

namespace {

std::optional<qint64> difference(const std::optional<qint64>& now,
                                 const std::optional<qint64>& before) {
    if (!now || !before)
        return std::nullopt;
    qint64 result = 0;
    if (__builtin_sub_overflow(*now, *before, &result))
        return std::nullopt;
    return result;
}

qint64 saturatedAdd(qint64 a, qint64 b) {
    qint64 result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

QString numberOrUnknown(const std::optional<qint64>& value, NumberStyle style) {
    return value ? formatWholeNumber(*value, style) : QStringLiteral("?");
}

int trendOf(const std::optional<qint64>& change) {
    if (!change || *change == 0)
        return 0;
    return *change > 0 ? 1 : -1;
}

} // namespace

std::optional<qint64> ProgressionRow::evolution() const {
    if (!previousPos)
        return std::nullopt;
    return *previousPos - pos;
}

std::optional<qint64> ProgressionRow::gain() const {
    return difference(points, previousPoints);
}

std::optional<qint64> ProgressionRow::gainWu() const {
    return difference(wu, previousWu);
}

namespace {

// A member of the previous day, its numbers read.
struct PreviousMember {
    qint64 pos = 0;
    QString plieur;
    std::optional<qint64> points;
    std::optional<qint64> wu;
};

// today holds today's members with their own values; the join fills in the previous day.
Progression matchDays(std::vector<ProgressionRow> today,
                      const std::vector<PreviousMember>& yesterday, const QString& dateToday,
                      const QString& dateYesterday) {
    Progression result;
    result.totals.dateToday = dateToday;
    result.totals.dateYesterday = dateYesterday;

    // Each name leads to its first unmatched occurrence of the previous day; next[] chains
    // the later occurrences in storage order.
    const int countYesterday = int(yesterday.size());
    QHash<QString, int> firstOpen;
    firstOpen.reserve(countYesterday);
    std::vector<int> next(size_t(countYesterday), -1);
    for (int i = countYesterday - 1; i >= 0; --i) {
        auto it = firstOpen.find(yesterday[size_t(i)].plieur);
        if (it == firstOpen.end()) {
            firstOpen.insert(yesterday[size_t(i)].plieur, i);
        } else {
            next[size_t(i)] = it.value();
            it.value() = i;
        }
    }

    std::vector<bool> matched(size_t(countYesterday), false);
    ProgressionTotals& totals = result.totals;
    for (ProgressionRow& row : today) {
        auto it = firstOpen.find(row.plieur);
        if (it != firstOpen.end() && it.value() >= 0) {
            const int j = it.value();
            it.value() = next[size_t(j)];
            matched[size_t(j)] = true;
            const PreviousMember& before = yesterday[size_t(j)];
            row.previousPos = before.pos;
            row.previousPoints = before.points;
            row.previousWu = before.wu;
            if (const std::optional<qint64> gain = row.gain()) {
                totals.pointsGained = saturatedAdd(totals.pointsGained, *gain);
                if (*gain > 0)
                    ++totals.gainers;
            }
        } else {
            ++totals.newcomers;
        }
    }
    result.rows = std::move(today);

    for (int j = 0; j < countYesterday; ++j) {
        if (matched[size_t(j)])
            continue;
        const PreviousMember& before = yesterday[size_t(j)];
        result.departed.push_back(DepartedRow{before.pos, before.plieur, before.points});
    }
    std::stable_sort(result.departed.begin(), result.departed.end(),
                     [](const DepartedRow& a, const DepartedRow& b) { return a.pos < b.pos; });
    totals.departed = int(result.departed.size());
    return result;
}

ProgressionRow todayMember(qint64 pos, const QString& plieur, QStringView points, QStringView wu,
                           const QString& qvRef) {
    ProgressionRow row;
    row.pos = pos;
    row.plieur = plieur;
    row.qvRef = qvRef;
    row.points = readGroupedNumber(points);
    row.wu = readGroupedNumber(wu);
    return row;
}

} // namespace

Progression compareDays(const std::vector<RankingRow>& today,
                        const std::vector<RankingRow>& yesterday, const QString& dateToday,
                        const QString& dateYesterday) {
    std::vector<ProgressionRow> rows;
    rows.reserve(today.size());
    for (const RankingRow& member : today)
        rows.push_back(
            todayMember(member.pos, member.plieur, member.points, member.wu, member.qvRef));
    std::vector<PreviousMember> previous;
    previous.reserve(yesterday.size());
    for (const RankingRow& member : yesterday)
        previous.push_back(PreviousMember{member.pos, member.plieur,
                                          readGroupedNumber(member.points),
                                          readGroupedNumber(member.wu)});
    return matchDays(std::move(rows), previous, dateToday, dateYesterday);
}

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

QString formatWholeNumber(qint64 value, NumberStyle style) {
    return style == NumberStyle::Plain ? QString::number(value) : frenchDigits(value);
}

QString progressionCell(const ProgressionRow& row, ProgressionColumn column, NumberStyle style) {
    switch (column) {
    case ProgressionColumn::Pos:
        return QString::number(row.pos);
    case ProgressionColumn::Evolution: {
        if (row.isNew())
            return QStringLiteral("nouveau");
        const qint64 places = *row.evolution();
        return places > 0 ? QLatin1Char('+') + QString::number(places) : QString::number(places);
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
        case ProgressionColumn::QvRef: {
            bool ok = false;
            const qint64 ref = row.qvRef.trimmed().toLongLong(&ok);
            keys.push_back(ok ? std::optional<qint64>(ref) : std::nullopt);
            break;
        }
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

QByteArray csvField(const QString& text) {
    QByteArray field = text.toUtf8();
    if (field.contains(';') || field.contains('"') || field.contains('\n') ||
        field.contains('\r')) {
        field.replace("\"", "\"\"");
        field.prepend('"');
        field.append('"');
    }
    return field;
}

QByteArray progressionCsv(const Progression& progression, const std::vector<int>& order) {
    static const char kBom[] = "\xEF\xBB\xBF";
    static const char kLineEnd[] = "\r\n";
    QByteArray csv;
    csv.reserve(qsizetype(64 + progression.rows.size() * 64));
    csv.append(kBom);
    const QStringList& headers = progressionHeaders();
    for (int c = 0; c < kProgressionColumnCount; ++c) {
        if (c > 0)
            csv.append(';');
        csv.append(csvField(headers.at(c)));
    }
    csv.append(kLineEnd);
    const size_t count = order.empty() ? progression.rows.size() : order.size();
    for (size_t i = 0; i < count; ++i) {
        const ProgressionRow& row = progression.rows[order.empty() ? i : size_t(order[i])];
        for (int c = 0; c < kProgressionColumnCount; ++c) {
            if (c > 0)
                csv.append(';');
            csv.append(csvField(progressionCell(row, ProgressionColumn(c), NumberStyle::Plain)));
        }
        csv.append(kLineEnd);
    }
    return csv;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QString nothingToCompareMessage() {
    return QStringLiteral("Rien à comparer : le classement du jour est vide.");
}

Progression readProgression(Database& db) {
    ReadSnapshot snapshot(db);
    const QString dateToday = readDayDate(db, Day::Today);
    const QString dateYesterday = readDayDate(db, Day::Yesterday);

    // Read straight into the comparison's own rows: no copy of either ranking is kept.
    std::vector<PreviousMember> previous;
    previous.reserve(size_t(countRanking(db, Day::Yesterday)));
    scanRanking(db, Day::Yesterday, false, [&previous](const RankingScanRow& member) {
        previous.push_back(PreviousMember{member.pos, member.plieur,
                                          readGroupedNumber(member.points),
                                          readGroupedNumber(member.wu)});
    });
    std::vector<ProgressionRow> rows;
    rows.reserve(size_t(countRanking(db, Day::Today)));
    scanRanking(db, Day::Today, true, [&rows](const RankingScanRow& member) {
        rows.push_back(
            todayMember(member.pos, member.plieur, member.points, member.wu, member.qvRef));
    });
    return matchDays(std::move(rows), previous, dateToday, dateYesterday);
}

} // namespace vemo
