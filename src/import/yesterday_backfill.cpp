#include "import/yesterday_backfill.h"

#include "common/calendar_day.h"
#include "register/name_key.h"
#include "store/bulk_load.h"
#include "store/day_dates.h"
#include "store/history_store.h"
#include "store/member_register.h"
#include "store/rankings_store.h"

namespace vemo {

namespace {

// A number of the history as a ranking holds it; empty for a listing's text that was none.
QString numberText(const Statement& select, int column) {
    return select.isNull(column) ? QString() : QString::number(select.int64(column));
}

// The most recent history day before day, if any.
std::optional<HistoryDay> lastDayBefore(Database& db, const QDate& day) {
    std::optional<HistoryDay> found;
    for (const HistoryDay& stored : readHistoryDays(db)) {
        if (stored.day < day)
            found = stored;
    }
    return found;
}

void writeYesterdayRows(Database& db, const HistoryDay& day) {
    const MemberKeyTable keys(db);
    Statement select = db.prepare(QStringLiteral(
        "SELECT l.pos, n.plieur, l.folding, l.points, l.wu FROM historique_lignes AS l "
        "JOIN historique_noms AS n ON n.num = l.plieur WHERE l.jour = ?1 ORDER BY l.num"));
    select.bind(1, day.num);
    Statement insert = db.prepare(
        QStringLiteral("INSERT INTO vemo_hier (pos, plieur, folding, points, WU, \"qv-ref\") "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    db.exec(QStringLiteral("DELETE FROM vemo_hier"));
    IndexesSetAside indexes(db, BulkTable::YesterdayRanking);
    while (select.step()) {
        const QString plieur = select.text(1);
        const std::optional<qint64> number = keys.find(calcul_ascii(plieur));
        insert.bind(1, select.int64(0))
            .bind(2, plieur)
            .bind(3, select.int64(2))
            .bind(4, numberText(select, 3))
            .bind(5, numberText(select, 4))
            .bind(6, number ? QString::number(*number) : kUnknownQvRef)
            .run();
        insert.reset();
    }
    indexes.rebuild();
}

} // namespace

std::optional<QDate> backfillYesterday(Database& db, const std::vector<ListedDay>& listed) {
    const std::optional<QDateTime> today = listingInstantOf(readDayDate(db, Day::Today));
    if (!today)
        return std::nullopt;
    const std::optional<HistoryDay> day = lastDayBefore(db, today->date());
    if (!day)
        return std::nullopt;
    if (countRanking(db, Day::Yesterday) > 0) {
        const std::optional<QDateTime> yesterday =
            listingInstantOf(readDayDate(db, Day::Yesterday));
        if (yesterday && yesterday->date() >= day->day)
            return std::nullopt;
    }
    QString dateText = day->day.toString(QStringLiteral("dd/MM/yyyy"));
    for (const ListedDay& known : listed) {
        if (known.day == day->day)
            dateText = known.dateText;
    }
    Transaction transaction(db);
    writeYesterdayRows(db, *day);
    writeDayDate(db, Day::Yesterday, dateText);
    transaction.commit();
    return day->day;
}

} // namespace vemo
