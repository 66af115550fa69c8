#include "report/report_json.h"

#include "common/whole_number.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace vemo {

namespace {

QJsonValue number(const std::optional<qint64>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A JSON value written on its own: QJsonDocument writes arrays and objects only.
QByteArray valueJson(const QJsonValue& value) {
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

} // namespace

QByteArray reportJson(const DayReport& report) {
    QJsonArray members{QJsonArray{QStringLiteral("name"), QStringLiteral("id"),
                                  QStringLiteral("rank"), QStringLiteral("score"),
                                  QStringLiteral("wus"), QStringLiteral("gain_24h"),
                                  QStringLiteral("gain_7d"), QStringLiteral("ppd_7d")}};
    for (const ReportMember& member : report.feed) {
        const std::optional<qint32> id = parseWholeNumber(member.qvRef, Blanks::Spaces);
        members.append(QJsonArray{member.name, id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null),
                                  QJsonValue(member.rank), number(member.points),
                                  number(member.workUnits), number(member.gain24h),
                                  number(member.gain7d), number(member.ppd7d)});
    }
    QByteArray json = "{\"equipe\": ";
    json += report.team.number ? QByteArray::number(*report.team.number) : QByteArray("null");
    json += ", \"nom\": " + valueJson(report.team.name);
    json += ", \"date\": " +
            (report.day.isValid() ? valueJson(report.day.toString(Qt::ISODate)) : "null");
    json += ", \"membres\": " + QJsonDocument(members).toJson(QJsonDocument::Compact) + "}\n";
    return json;
}

} // namespace vemo
