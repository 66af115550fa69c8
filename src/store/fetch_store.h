#pragma once

#include <QString>

namespace vemo {

class Database;

// The official addresses of the two daily summaries.
inline const QString kOfficialUserSummaryUrl =
    QStringLiteral("https://apps.foldingathome.org/daily_user_summary.txt.bz2");
inline const QString kOfficialTeamSummaryUrl =
    QStringLiteral("https://apps.foldingathome.org/daily_team_summary.txt.bz2");
constexpr int kDefaultCacheDays = 7;
constexpr int kDefaultIdleDays = 2;

// The download settings of the parms row; the defaults where nothing (or nothing sound) is
// stored, or where the database predates them.
struct FetchSettings {
    QString userUrl = kOfficialUserSummaryUrl;
    QString teamUrl = kOfficialTeamSummaryUrl;
    int cacheDays = kDefaultCacheDays; // days a downloaded file is kept, from 1 up
    int idleDays = kDefaultIdleDays;   // "Jours sans points", from 1 up
};

FetchSettings readFetchSettings(Database& db);
// Writes them in the settings row, inside the caller's transaction when one is open (adding
// the columns first to a database that predates them).
void writeFetchSettings(Database& db, const FetchSettings& settings);

// What an address answered at its last download that was imported: sent back as
// If-None-Match and If-Modified-Since. Empty when nothing is kept.
struct DownloadMark {
    QString etag;
    QString lastModified;
    bool empty() const { return etag.isEmpty() && lastModified.isEmpty(); }
};

DownloadMark readDownloadMark(Database& db, const QString& url);
// Replaces the address's mark, in a transaction of its own unless one is open.
void writeDownloadMark(Database& db, const QString& url, const DownloadMark& mark);

} // namespace vemo
