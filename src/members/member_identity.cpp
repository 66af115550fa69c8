#include "members/member_identity.h"

#include "store/register_names.h"

namespace vemo {

MemberIdentity::MemberIdentity(const std::vector<RegisterName>& names) {
    m_numbers.reserve(qsizetype(names.size()));
    for (const RegisterName& name : names) {
        // A name two numbers hold (an old register) belongs to the first one.
        const auto held = m_numbers.constFind(name.plieur);
        if (held != m_numbers.constEnd() && held.value() != name.numero)
            continue;
        if (held == m_numbers.constEnd())
            m_numbers.insert(name.plieur, name.numero);
        QStringList& ofNumber = m_names[name.numero];
        if (!ofNumber.contains(name.plieur))
            ofNumber << name.plieur;
    }
}

MemberIdentity MemberIdentity::read(Database& db) {
    return MemberIdentity(readRegisterNames(db));
}

std::optional<qint64> MemberIdentity::registerNumber(const QString& plieur) const {
    const auto found = m_numbers.constFind(plieur);
    if (found == m_numbers.constEnd())
        return std::nullopt;
    return found.value();
}

QString MemberIdentity::memberKey(const QString& plieur) const {
    // The number's first name stands for all of them: a name outside the register can never
    // be it, since that name is in the register.
    const std::optional<qint64> number = registerNumber(plieur);
    if (!number)
        return plieur;
    return m_names.value(*number).value(0, plieur);
}

std::vector<quint32> MemberIdentity::membersOfNames(const std::vector<QString>& names) const {
    std::vector<quint32> members(names.size());
    QHash<qint64, quint32> firstOfNumber;
    for (size_t i = 0; i < names.size(); ++i) {
        members[i] = quint32(i);
        if (m_numbers.isEmpty() || names[i].isNull())
            continue;
        const std::optional<qint64> number = registerNumber(names[i]);
        if (!number)
            continue;
        const auto first = firstOfNumber.constFind(*number);
        if (first == firstOfNumber.constEnd())
            firstOfNumber.insert(*number, quint32(i));
        else
            members[i] = first.value();
    }
    return members;
}

QStringList MemberIdentity::namesOf(const QString& plieur) const {
    const std::optional<qint64> number = registerNumber(plieur);
    if (!number)
        return {plieur};
    return m_names.value(*number, {plieur});
}

namespace {

std::optional<qint64> sum(const std::optional<qint64>& a, const std::optional<qint64>& b) {
    qint64 result = 0;
    if (!a || !b || __builtin_add_overflow(*a, *b, &result))
        return std::nullopt;
    return result;
}

} // namespace

void MemberFigures::add(qint64 rowPos, const std::optional<qint64>& rowPoints,
                        const std::optional<qint64>& rowWu) {
    if (rows == 0) {
        pos = rowPos;
        points = rowPoints;
        wu = rowWu;
    } else {
        pos = std::min(pos, rowPos);
        points = sum(points, rowPoints);
        wu = sum(wu, rowWu);
    }
    ++rows;
}

} // namespace vemo
