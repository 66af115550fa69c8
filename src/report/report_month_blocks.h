#pragma once

#include "report/report_document.h"

namespace vemo {

// The members who fold, after the team's count of members: "Actifs 7 j", "Actifs 50 j",
// "Nouveaux 30 j", each when the history reaches back so far.
void addActiveLines(ReportBlock& team, const DayReport& report);
// "Classement du mois" for the month just ended and "Sous-équipes", when the report has them.
void addMonthBlocks(ReportDocument& document, const DayReport& report);

} // namespace vemo
