#include "commands/headless_chart.h"

#include "commands/headless_progression.h"
#include "common/console_lines.h"

namespace vemo {

QString noPictureMessage() {
    return QStringLiteral("L'historique est vide : aucune journée n'a encore été importée "
                          "(vemo --historique DOSSIER ou une mise à jour l'alimentent).\n"
                          "Aucune image n'a été écrite.");
}

QString pictureFailedMessage() {
    return QStringLiteral("L'image n'a pas pu être dessinée.");
}

int runHeadlessChart(const QString& dbPath, const QString& file, int days,
                     const ChartRenderer& render) {
    int status = 0;
    const std::optional<DayReport> report = readReportForCommand(dbPath, ReportTeam{}, &status);
    if (!report)
        return status;
    if (report->empty()) {
        printLine(stderr, noPictureMessage());
        return kProgressionNothingToCompare;
    }
    const QByteArray png = render ? render(chartPicture(*report, days)) : QByteArray();
    if (png.isEmpty()) {
        printLine(stderr, pictureFailedMessage());
        return kProgressionFileFailed;
    }
    return writeReportOutput(dbPath, file, png, *report,
                             QStringLiteral("Graphique des points gagnés par jour"));
}

} // namespace vemo
