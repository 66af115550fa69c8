#pragma once

#include "formats/daily_format.h"
#include "formats/day_source.h"

#include <QString>
#include <memory>
#include <optional>

namespace vemo {

// The reader that takes a daily file, chosen by the file's content whatever its name: a Vemo
// list, or an official summary (plain or bzip2) read as the ranking of team. A summary with no
// team number known, or a compressed file that is not a summary, gives a source that refuses
// the file with a message saying why and what to do; nothing is read then. format: what
// readDailyHead() already told of the file, so that its head is not read again.
std::unique_ptr<DaySource> openDaySource(const QString& path, std::optional<quint32> team,
                                         std::optional<DailyFormat> format = std::nullopt);

// The refusal of a file whose line 1 (line is 1) or line 2 runs past kMaxHeadLineBytes.
QString unendedLineText(const QString& path, int line);

// The refusal of a summary read without a team number: where to give one.
QString noTeamNumberMessage(const QString& path);

// The official team summary (plain or bzip2), recognised by its content: the team import
// takes it; openDaySource() refuses it, as it holds no member.
bool isTeamSummaryFile(const QString& path);
QString teamSummaryNotRankingMessage(const QString& path);

} // namespace vemo
