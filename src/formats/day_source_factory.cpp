#include "formats/day_source_factory.h"

#include "formats/daily_format.h"
#include "formats/summary_file.h"
#include "formats/vemo_list_source.h"

#include <QDir>

namespace vemo {

namespace {

// A file refused before anything is read: the stream ends at once with its message.
class RefusedSource : public DaySource {
public:
    explicit RefusedSource(QString reason) : m_reason(std::move(reason)) {}
    bool next(DayRow&) override { return false; }
    bool refused() const override { return true; }
    QString refusalReason() const override { return m_reason; }
    qint64 refusalLine() const override { return 0; }
    QString date() const override { return QString(); }
    qint64 bytesRead() const override { return 0; }
    qint64 totalBytes() const override { return 0; }

private:
    QString m_reason;
};

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString noTeamNumberMessage(const QString& path) {
    return QStringLiteral("Le fichier « %1 » est un résumé quotidien officiel de Folding@Home, "
                          "qui liste toutes les équipes.\nIndiquez le numéro de votre équipe dans "
                          "les paramètres (« Numéro d'équipe ») ou, sans fenêtre, par l'option "
                          "--equipe N.")
        .arg(shown(path));
}

std::unique_ptr<DaySource> openDaySource(const QString& path, std::optional<quint32> team) {
    switch (dailyFormat(path)) {
    case DailyFormat::Summary:
        if (!team)
            return std::make_unique<RefusedSource>(noTeamNumberMessage(path));
        return std::make_unique<SummarySource>(path, *team);
    case DailyFormat::Unknown:
        return std::make_unique<RefusedSource>(
            QStringLiteral("Le fichier « %1 » est compressé, mais ce n'est pas un résumé "
                           "quotidien officiel de Folding@Home.")
                .arg(shown(path)));
    case DailyFormat::VemoList:
        break;
    }
    return std::make_unique<VemoListSource>(path);
}

} // namespace vemo
