#include "common/sub_team_pattern.h"

namespace vemo {

SubTeamPattern compileSubTeamPattern(const QString& text) {
    SubTeamPattern pattern;
    if (text.isEmpty())
        return pattern;
    QRegularExpression expression(text, QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) {
        pattern.problem = QStringLiteral("Le motif des sous-équipes ne se lit pas : %1 "
                                         "(caractère %2).")
                              .arg(expression.errorString(),
                                   QString::number(expression.patternErrorOffset() + 1));
        return pattern;
    }
    const int groups = expression.captureCount();
    if (groups != 1) {
        pattern.problem = QStringLiteral("Le motif des sous-équipes doit avoir exactement un "
                                         "groupe de capture, entre parenthèses, qui nomme la "
                                         "sous-équipe : il en a %1.")
                              .arg(groups);
        return pattern;
    }
    expression.optimize();
    pattern.expression = std::move(expression);
    return pattern;
}

QString subTeamOf(const QRegularExpression& expression, const QString& name) {
    const QRegularExpressionMatch match = expression.match(name);
    if (!match.hasMatch())
        return QString();
    return match.captured(1).toUpper();
}

} // namespace vemo
