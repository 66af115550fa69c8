#pragma once

// The exit statuses of the program run without any window, for a scheduled task to tell
// them apart. Each command gives them the meaning its --help line says.
namespace vemo {

// --import
constexpr int kImported = 0;
constexpr int kFileRefused = 1;     // the file, or its date, refused: the base unchanged
constexpr int kDatabaseFailure = 2; // the database could not be opened or written
constexpr int kNothingNew = 3;      // the listing is today's already: the base unchanged

// --historique
constexpr int kHistoryImported = 0;        // at least one day imported (refused files listed)
constexpr int kHistoryNothingImported = 1; // no file could be imported, or no directory
constexpr int kHistoryDatabaseFailed = 2;  // the database could not be opened or written

// --progression and --tableau
constexpr int kProgressionWritten = 0;
constexpr int kProgressionFileFailed = 1;     // the CSV file was refused or could not be written
constexpr int kProgressionDatabaseFailed = 2; // the database could not be opened or read
// Nothing to compare (today's list empty, or the history empty): the header row alone.
constexpr int kProgressionNothingToCompare = 3;

// --telecharger: those of --import (3: no file fetched is new).
constexpr int kFetchNothingNew = kNothingNew;

// --alertes
constexpr int kAlertsNone = 0;
constexpr int kAlertsFileFailed = 1;
constexpr int kAlertsDatabaseFailed = 2;
constexpr int kAlertsListed = 4; // alerts written: a scheduled run mails the file

// --publier
constexpr int kPublished = 0;
constexpr int kPublishRefused = 1;        // refused by a service, or nothing (soundly) set
constexpr int kPublishDatabaseFailed = 2; // the database could not be opened, read or written
constexpr int kPublishNothingNew = 3;     // already posted whole, or nothing to post

// Wrong options, for every command.
constexpr int kUsageError = 64;

} // namespace vemo
