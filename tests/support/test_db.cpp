#include "support/test_db.h"

#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vemo::test {

TempDatabase::TempDatabase() {
    m_path = QDir(m_dir.path()).filePath(QStringLiteral("vemo - base.mdb"));
    Database::createFresh(m_path);
    m_db = Database::open(m_path);
}

void TempDatabase::reopen() {
    m_db.reset();
    m_db = Database::open(m_path);
}

void TempDatabase::setSettings(const QString& path, double nbRec) {
    Statement update = m_db->prepare(QStringLiteral("UPDATE parms SET path = ?1, nb_rec = ?2"));
    update.bind(1, path).bind(2, nbRec).run();
}

void TempDatabase::fillRanking(const QString& table, int n, const QString& prefix, bool reversed) {
    m_db->exec(QStringLiteral("BEGIN"));
    Statement insert = m_db->prepare(
        QStringLiteral("INSERT INTO \"%1\" (pos, plieur, folding, points, WU, \"qv-ref\") "
                       "VALUES (?1, ?2, ?3, ?4, ?5, '\?\?\?')")
            .arg(table));
    for (int k = 1; k <= n; ++k) {
        const int i = reversed ? n + 1 - k : k;
        insert.reset();
        insert.bind(1, i).bind(2, prefix + QString::number(i)).bind(3, 1000 + i);
        insert.bind(4, QString::number(100000 - i)).bind(5, QString::number(500 - i % 500));
        insert.run();
    }
    m_db->exec(QStringLiteral("COMMIT"));
}

void TempDatabase::exec(const QString& sql) {
    m_db->exec(sql);
}

qint64 TempDatabase::count(const QString& table) {
    Statement select = m_db->prepare(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    select.step();
    return select.int64(0);
}

QString TempDatabase::dump(const QString& table) {
    Statement select =
        m_db->prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    QStringList rows;
    while (select.step()) {
        QStringList cells;
        for (int c = 0; c < select.columnCount(); ++c)
            cells << select.text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

QString dataFile(const QString& name) {
    return QDir(QStringLiteral(VEMO_TEST_DATA_DIR)).filePath(name);
}

bool makeDevice(const QString& path) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

} // namespace vemo::test
