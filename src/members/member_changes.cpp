#include "members/member_changes.h"

#include "members/member_identity.h"

#include <QSet>

namespace vemo {

namespace {

// How many of the names, each on one day only, are members the other day lacks: a name whose
// member has another name on the other day does not count, nor a second name of one member.
qint64 membersOnlyThere(Database& db, const MemberIdentity& identity,
                        const std::vector<QString>& names, qint64 counted, Day other) {
    QSet<QString> seen;
    for (const QString& name : names) {
        const QStringList all = identity.namesOf(name);
        if (all.size() < 2)
            continue;
        const QString member = identity.memberKey(name);
        bool elsewhere = seen.contains(member);
        for (const QString& alias : all) {
            if (elsewhere)
                break;
            elsewhere = alias != name && rankingHasName(db, other, alias);
        }
        if (elsewhere)
            --counted;
        seen.insert(member);
    }
    return counted;
}

} // namespace

MemberChanges countMembersComeAndGone(Database& db) {
    const MemberIdentity identity = MemberIdentity::read(db);
    if (identity.empty())
        return countMemberChanges(db);
    // Only a name whose member has had others can be miscounted by its name alone.
    MemberChanges changes = countMemberChanges(
        db, [&identity](const QString& name) { return identity.namesOf(name).size() >= 2; });
    changes.arrived =
        membersOnlyThere(db, identity, changes.arrivedNames, changes.arrived, Day::Yesterday);
    changes.left = membersOnlyThere(db, identity, changes.leftNames, changes.left, Day::Today);
    return changes;
}

} // namespace vemo
