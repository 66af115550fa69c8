#pragma once

#include <QString>

namespace vemo {

// Exit statuses of the headless report.
constexpr int kProgressionWritten = 0;
constexpr int kProgressionFileFailed = 1;     // the CSV file was refused or could not be written
constexpr int kProgressionDatabaseFailed = 2; // the database could not be opened or read
// Today's list is empty: the file holds the header row alone.
constexpr int kProgressionNothingToCompare = 3;

// Writes the day's progression as CSV without any window (largest gain first); returns the
// exit status.
int runHeadlessProgression(const QString& dbPath, const QString& csvPath);

} // namespace vemo
