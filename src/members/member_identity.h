#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vemo {

class Database;
struct RegisterName;

// Who is who from one day to the next, the one rule every figure that follows members asks:
// a member is a name exactly as written, and the names one register number has had (its
// present name and those it gave up in a rename) are one member. A name given twice in one
// day is one member too: MemberFigures adds its rows up.
class MemberIdentity {
public:
    // Every name its own member, as without a register.
    MemberIdentity() = default;
    explicit MemberIdentity(const std::vector<RegisterName>& names);
    // The register's present and former names, read from the base. Throws StoreError.
    static MemberIdentity read(Database& db);

    // No register name: every name is its own member.
    bool empty() const { return m_numbers.isEmpty(); }
    // The register number whose names include this one, if any.
    std::optional<qint64> registerNumber(const QString& plieur) const;
    // One text per member: the same for every name of one member, different for two members.
    // A name the register does not know is its own key.
    QString memberKey(const QString& plieur) const;
    // Names numbered by their place (the history's name numbers): for each, the number of the
    // member's first name among them, so that names[i] and names[j] are one member exactly
    // when the results agree. A name the register does not know is its own member, i.
    std::vector<quint32> membersOfNames(const std::vector<QString>& names) const;
    // Every name of the member that has this one: the register's names of its number, present
    // name first, or the name alone.
    QStringList namesOf(const QString& plieur) const;

private:
    QHash<QString, qint64> m_numbers;   // every register name, to its number (the first one's)
    QHash<qint64, QStringList> m_names; // by number, present name first
};

// The member a name number belongs to, from MemberIdentity::membersOfNames() (empty, or a
// name past its end: the name is its own member).
inline quint32 memberOfName(const std::vector<quint32>& memberOf, quint32 name) {
    return name < memberOf.size() ? memberOf[name] : name;
}

// A member's figures on one day, its rows added up: points and work units summed (none when
// a row's value is not a number or the sum does not fit), the best (smallest) position.
struct MemberFigures {
    qint64 pos = 0;
    std::optional<qint64> points;
    std::optional<qint64> wu;
    int rows = 0;

    void add(qint64 rowPos, const std::optional<qint64>& rowPoints,
             const std::optional<qint64>& rowWu = std::nullopt);
};

} // namespace vemo
