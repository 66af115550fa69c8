#include "store/active_members.h"

#include "store/database.h"

namespace vemo {

namespace {
constexpr qint64 kTrue = -1;
constexpr qint64 kFalse = 0;

qint64 yesNo(bool value) {
    return value ? kTrue : kFalse;
}

ActiveMember activeFrom(const Statement& row) {
    return ActiveMember{row.int64(0), row.text(1), row.int64(2) == kTrue, row.int64(3) == kTrue};
}
} // namespace

std::vector<ActiveMember> readActiveMembers(Database& db, ActiveOrder order) {
    Statement select =
        db.prepare(QStringLiteral("SELECT ref, plieur, actif, semaine FROM actifs ORDER BY %1")
                       .arg(order == ActiveOrder::ByRef ? QStringLiteral("ref, rowid")
                                                        : QStringLiteral("rowid")));
    std::vector<ActiveMember> members;
    while (select.step())
        members.push_back(activeFrom(select));
    return members;
}

std::optional<ActiveMember> findActiveMember(Database& db, qint64 ref) {
    Statement select = db.prepare(QStringLiteral(
        "SELECT ref, plieur, actif, semaine FROM actifs WHERE ref = ?1 ORDER BY rowid LIMIT 1"));
    select.bind(1, ref);
    if (!select.step())
        return std::nullopt;
    return activeFrom(select);
}

void addActiveMember(Database& db, const ActiveMember& member) {
    Statement insert = db.prepare(
        QStringLiteral("INSERT INTO actifs (ref, plieur, actif, semaine) VALUES (?1, ?2, ?3, ?4)"));
    insert.bind(1, member.ref).bind(2, member.plieur).bind(3, yesNo(member.actif));
    insert.bind(4, yesNo(member.semaine)).run();
}

bool updateActiveFlags(Database& db, qint64 ref, bool actif, bool semaine) {
    // The first record with that number, the one a search shows.
    Statement update = db.prepare(
        QStringLiteral("UPDATE actifs SET actif = ?1, semaine = ?2 WHERE rowid = "
                       "(SELECT rowid FROM actifs WHERE ref = ?3 ORDER BY rowid LIMIT 1)"));
    update.bind(1, yesNo(actif)).bind(2, yesNo(semaine)).bind(3, ref).run();
    return db.changes() > 0;
}

qint64 countActiveMembers(Database& db) {
    Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM actifs"));
    count.step();
    return count.int64(0);
}

} // namespace vemo
