#include "history/history_extract.h"

#include "members/member_identity.h"
#include "store/progression_queries.h"

namespace vemo {

HistoryExtract readHistoryExtract(Database& db) {
    ReadSnapshot snapshot(db);
    HistoryExtract extract;
    const std::vector<HistoryDay> days = readHistoryDays(db);
    if (days.empty())
        return extract;
    extract.days.reserve(days.size());
    for (const HistoryDay& day : days)
        extract.days.push_back(day.day);
    extract.reference = referenceDays(extract.days);

    extract.rows.resize(days.size());
    for (const std::optional<int>& index : {extract.reference.latest, extract.reference.day1,
                                            extract.reference.day7, extract.reference.day30}) {
        if (index && extract.rows[size_t(*index)].empty())
            extract.rows[size_t(*index)] = readHistoryRows(db, days[size_t(*index)]);
    }

    extract.names = readHistoryNames(db);
    extract.firstDay.assign(extract.names.size(), -1);
    // Who was there on each day, one blob a day, oldest first.
    for (size_t d = 0; d < days.size(); ++d) {
        for (quint32 name : readHistoryDayNames(db, days[d])) {
            if (name < extract.firstDay.size() && extract.firstDay[name] < 0)
                extract.firstDay[name] = int(d);
        }
    }

    extract.qvRefs = readTodayQvRefsByName(db, extract.names.size());
    extract.memberOf = MemberIdentity::read(db).membersOfNames(extract.names);
    return extract;
}

} // namespace vemo
