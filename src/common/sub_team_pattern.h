#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

namespace vemo {

// The setting "Sous-équipes": a Perl-compatible pattern, case-insensitive, \w taking accented
// letters, with exactly one capture group; the capture, upper-cased, names a member's
// sub-team.
struct SubTeamPattern {
    std::optional<QRegularExpression> expression; // none: no pattern set, or refused
    QString problem; // why refused, in French with the engine's own message; empty otherwise
};

// An empty text is no pattern (and no problem).
SubTeamPattern compileSubTeamPattern(const QString& text);

// The sub-team of a name: the capture upper-cased; empty when the name does not match (or
// captures nothing).
QString subTeamOf(const QRegularExpression& expression, const QString& name);

} // namespace vemo
