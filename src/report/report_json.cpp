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
                                  QStringLiteral("wus"), QStringLiteral("team_rank"),
                                  QStringLiteral("qv_ref"), QStringLiteral("gain_24h"),
                                  QStringLiteral("gain_7d"), QStringLiteral("ppd_7d")}};
    for (const ReportMember& member : report.feed) {
        const std::optional<qint32> qvRef = parseWholeNumber(member.qvRef, Blanks::Spaces);
        members.append(
            QJsonArray{member.name, QJsonValue(QJsonValue::Null), number(member.donorRank),
                       number(member.points), number(member.workUnits), QJsonValue(member.rank),
                       qvRef ? QJsonValue(*qvRef) : QJsonValue(QJsonValue::Null),
                       number(member.gain24h), number(member.gain7d), number(member.ppd7d)});
    }
    const bool known = !report.empty();
    const bool official = report.pointsSource == TeamPointsSource::Official;
    const QByteArray rank =
        report.team.standing ? QByteArray::number(report.team.standing->rank) : QByteArray("null");
    QByteArray json = "{\"equipe\": ";
    json += report.team.number ? QByteArray::number(*report.team.number) : QByteArray("null");
    json += ", \"nom\": " + valueJson(report.team.name);
    json += ", \"date\": " + (known ? valueJson(report.day.toString(Qt::ISODate)) : "null");
    json += ", \"points\": " + (known ? QByteArray::number(report.teamPoints) : "null");
    json +=
        ", \"source_points\": " + (known ? valueJson(official ? QStringLiteral("officiel")
                                                              : QStringLiteral("total des membres"))
                                         : "null");
    json += ", \"gain_24h\": " +
            (report.previousDay ? QByteArray::number(report.pointsGained) : QByteArray("null"));
    json += ", \"ppd_7j\": " + valueJson(number(report.teamPpd7d));
    json += ", \"rang\": " + rank;
    json += ", \"actifs_7j\": " + valueJson(number(report.active.active7));
    json += ", \"actifs_50j\": " + valueJson(number(report.active.active50));
    json += ", \"nouveaux_30j\": " + valueJson(number(report.active.new30));
    json += ", \"membres\": " + QJsonDocument(members).toJson(QJsonDocument::Compact) + "}\n";
    return json;
}

} // namespace vemo
