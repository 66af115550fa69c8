#pragma once

#include <QDateTime>
#include <QString>

namespace vemo {

// Where downloaded daily files are kept: $XDG_CACHE_HOME/vemo, or ~/.cache/vemo when the
// variable is unset or not an absolute path (as the XDG rules say). Empty when neither gives an
// absolute path (noCacheDirectoryText() then says so).
QString fetchCacheDirectory();
QString noCacheDirectoryText();

// Removes the downloaded files of dir last written more than days days before now, and any
// part file a broken run left behind. Returns how many went.
int removeOldDownloads(const QString& dir, int days,
                       const QDateTime& now = QDateTime::currentDateTime());

// The name a download of url is kept under: the address's file name with the time it was
// fetched, so that every day stays for --historique to rebuild from.
QString cachedFileName(const QString& url, const QDateTime& fetched);

} // namespace vemo
