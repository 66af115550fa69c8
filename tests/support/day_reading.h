#pragma once

#include "formats/day_source.h"
#include "formats/vemo_list_source.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vemo::test {

// Everything a source gives, pulled to its end: the rows and the date, or the refusal.
struct ReadDay {
    std::vector<DayRow> rows;
    QString date;
    bool refused = false;
    FileRefusal refusal;
    bool accepted() const { return !refused; }
};

ReadDay readDay(VemoListSource& source);
ReadDay readDayBytes(const QByteArray& bytes, const QString& name = QString());
ReadDay readDayFile(const QString& path);

// Rows already in memory as a source, for runs that need no file.
class RowsSource : public DaySource {
public:
    RowsSource(std::vector<DayRow> rows, const QString& date)
        : m_rows(std::move(rows)), m_date(date) {}

    bool next(DayRow& row) override {
        if (m_next >= m_rows.size())
            return false;
        row = m_rows[m_next++];
        return true;
    }
    bool refused() const override { return false; }
    QString refusalReason() const override { return QString(); }
    qint64 refusalLine() const override { return 0; }
    QString date() const override { return m_date; }
    qint64 bytesRead() const override { return 0; }
    qint64 totalBytes() const override { return 0; }

private:
    std::vector<DayRow> m_rows;
    QString m_date;
    size_t m_next = 0;
};

} // namespace vemo::test
