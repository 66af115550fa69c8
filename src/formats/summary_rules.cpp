#include "formats/summary_rules.h"

#include "common/text_rules.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <limits>

namespace vemo {

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Zone {
    const char* name;
    int hoursAheadOfUtc;
};
constexpr std::array<Zone, 5> kZones = {{
    {"GMT", 0},
    {"CST", -6},
    {"CDT", -5},
    {"PST", -8},
    {"PDT", -7},
}};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits at runs of blanks, leading and trailing blanks ignored.
template <std::size_t N>
bool splitWords(QByteArrayView line, std::array<QByteArrayView, N>& words) {
    std::size_t count = 0;
    qsizetype i = 0;
    while (true) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size())
            break;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (count == N)
            return false;
        words[count++] = line.sliced(start, i - start);
    }
    return count == N;
}

template <std::size_t N> int indexIn(const std::array<const char*, N>& names, QByteArrayView word) {
    for (std::size_t i = 0; i < N; ++i) {
        if (word == QByteArrayView(names[i]))
            return int(i);
    }
    return -1;
}

// Exactly the given number of digits.
bool readFixedDigits(QByteArrayView text, qsizetype digits, int& value) {
    if (text.size() != digits)
        return false;
    value = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

const char* findTabBackwards(const char* begin, const char* end) {
    while (end > begin) {
        --end;
        if (*end == '\t')
            return end;
    }
    return nullptr;
}

} // namespace

std::optional<QDateTime> readSummaryTimestamp(QByteArrayView line) {
    std::array<QByteArrayView, 6> words;
    if (!splitWords(line, words))
        return std::nullopt;
    if (indexIn(kWeekdays, words[0]) < 0)
        return std::nullopt;
    const int month = indexIn(kMonths, words[1]) + 1;
    if (month == 0)
        return std::nullopt;
    int day = 0;
    if (!readFixedDigits(words[2], words[2].size() == 1 ? 1 : 2, day))
        return std::nullopt;
    const QByteArrayView clock = words[3];
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (clock.size() != 8 || clock[2] != ':' || clock[5] != ':' ||
        !readFixedDigits(clock.sliced(0, 2), 2, hour) ||
        !readFixedDigits(clock.sliced(3, 2), 2, minute) ||
        !readFixedDigits(clock.sliced(6, 2), 2, second))
        return std::nullopt;
    const Zone* zone = nullptr;
    for (const Zone& z : kZones) {
        if (words[4] == QByteArrayView(z.name))
            zone = &z;
    }
    if (!zone)
        return std::nullopt;
    int year = 0;
    if (!readFixedDigits(words[5], 4, year))
        return std::nullopt;

    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-qint64(zone->hoursAheadOfUtc) * 3600);
}

QString summaryDateText(const QDateTime& instant) {
    return instant.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

bool isSummaryHeader(QByteArrayView line) {
    return line == QByteArrayView("name\tscore\twu\tteam") ||
           line == QByteArrayView("name\tnewcredit\tsum(total)\tteam");
}

bool readDigits(QByteArrayView text, quint64 max, quint64& value) {
    if (text.isEmpty())
        return false;
    quint64 v = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return false;
        const unsigned digit = unsigned(c - '0');
        if (v > (max - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

RowStatus readSummaryRow(QByteArrayView line, SummaryRow& row) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* tabTeam = findTabBackwards(begin, end);
    const char* tabWu = tabTeam ? findTabBackwards(begin, tabTeam) : nullptr;
    const char* tabScore = tabWu ? findTabBackwards(begin, tabWu) : nullptr;
    if (!tabScore)
        return RowStatus::MissingFields;

    constexpr quint64 kMax64 = quint64(std::numeric_limits<qint64>::max());
    quint64 score = 0;
    quint64 wu = 0;
    quint64 team = 0;
    if (!readDigits(QByteArrayView(tabScore + 1, tabWu), kMax64, score) ||
        !readDigits(QByteArrayView(tabWu + 1, tabTeam), kMax64, wu) ||
        !readDigits(QByteArrayView(tabTeam + 1, end), std::numeric_limits<quint32>::max(), team))
        return RowStatus::BadNumber;
    if (tabScore == begin)
        return RowStatus::EmptyName;
    row.name = QByteArrayView(begin, tabScore);
    // A name of at most that many bytes cannot hold more characters.
    if (row.name.size() > kMaxNameLength && nameCharacterCount(row.name) > kMaxNameLength)
        return RowStatus::NameTooLong;
    row.score = qint64(score);
    row.wu = qint64(wu);
    row.team = quint32(team);
    return RowStatus::Read;
}

} // namespace vemo
