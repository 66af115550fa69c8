#pragma once

#include "store/database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vemo::test {

// A fresh delivered database in its own temporary directory.
class TempDatabase {
public:
    TempDatabase();
    const QString& path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    Database& db() { return *m_db; }
    // Closes and reopens the file, to see what a next start would see.
    void reopen();
    void close() { m_db.reset(); }

    // Fixture helpers, written through plain SQL so that the tests do not depend on the code
    // they check.
    void setSettings(const QString& path, double nbRec);
    // n rows in vemo_jour or vemo_hier: pos i, plieur "<prefix>i", folding 1000+i, points,
    // WU, qv-ref "???". Rows are stored in reverse position order when reversed is set.
    void fillRanking(const QString& table, int n, const QString& prefix = QStringLiteral("P"),
                     bool reversed = false);
    void exec(const QString& sql);
    qint64 count(const QString& table);
    // Every row of a table in storage order, columns joined by '|', rows by '\n'.
    QString dump(const QString& table);

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

// The path of a file in tests/data.
QString dataFile(const QString& name);

// A device like /dev/full at path, in the test's own directory: a device for the program to
// refuse as a target, where a fault would never replace one of the system's own. Only root
// may make one: false otherwise.
bool makeDevice(const QString& path);

} // namespace vemo::test
