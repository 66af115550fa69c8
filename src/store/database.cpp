#include "store/database.h"

#include "common/text_rules.h"
#include "store/store_error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <initializer_list>
#include <sqlite3.h>

namespace vemo {

namespace {

// Every table and the columns the program reads from it. Columns that later versions add are
// not here: the upgrade after opening adds them to an older file.
struct RequiredTable {
    const char* name;
    std::initializer_list<const char*> columns;
};
const RequiredTable kRequiredTables[] = {
    {"vemo_jour", {"pos", "plieur", "folding", "points", "WU", "qv-ref", "date"}},
    {"vemo_hier", {"pos", "plieur", "folding", "points", "WU", "qv-ref", "date"}},
    {"date-vemo-j", {"date"}},
    {"date-vemo-j-1", {"date"}},
    {"plieurs", {"numéro", "plieur", "plieur_ascii"}},
    {"actifs", {"ref", "plieur", "actif", "semaine"}},
    {"missing", {"plieur", "folding"}},
    {"parms", {"path", "nb_rec"}},
};

constexpr int kBusyTimeoutMs = 3000;

QString engineText(sqlite3* handle, int code) {
    if (handle)
        return QString::fromUtf8(sqlite3_errmsg(handle));
    return QString::fromUtf8(sqlite3_errstr(code));
}

// The older program kept its data in an Access (Jet) file under the same name.
bool looksLikeJetFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    return head.size() >= 19 &&
           (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

} // namespace

QString textFromUtf8(const char* data, qsizetype size) {
    const QByteArrayView bytes(data, size);
    if (!startsWithUtf8Bom(bytes))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// ---- Statement ---------------------------------------------------------------------------

Statement::Statement(Database& db, const QString& sql) : m_db(&db) {
    const QByteArray utf8 = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        db.raise(rc, sql);
}

Statement::~Statement() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_texts(std::move(other.m_texts)) {
    other.m_stmt = nullptr;
}

Statement& Statement::bind(int index, const QString& value) {
    QByteArray utf8 = value.toUtf8();
    const int rc =
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        m_db->raise(rc);
    if (size_t(index) > m_texts.size())
        m_texts.resize(size_t(index));
    m_texts[size_t(index - 1)] = std::move(utf8); // moved, not copied: the bytes stay in place
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_db->raise(rc);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    const int rc = sqlite3_bind_double(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_db->raise(rc);
    return *this;
}

Statement& Statement::bindNull(int index) {
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        m_db->raise(rc);
    return *this;
}

Statement& Statement::bindBlob(int index, QByteArrayView bytes) {
    // A zero-length blob, not NULL, when bytes is empty.
    const int rc = sqlite3_bind_blob64(m_stmt, index, bytes.data() ? bytes.data() : "",
                                       sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_db->raise(rc);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt);
    m_db->raise(rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QString Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!data)
        return QString();
    return textFromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::int64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QByteArrayView Statement::blob(int column) const {
    const void* data = sqlite3_column_blob(m_stmt, column);
    return QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column));
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

// ---- Database ----------------------------------------------------------------------------

Database::Database(const QString& path) : m_path(path) {}

Database::~Database() {
    if (m_handle)
        sqlite3_close_v2(m_handle);
}

namespace {
// Throws StoreError when the database lacks one of vemo's tables or columns.
void requireTables(Database& db) {
    // Reading the catalogue is the first real read: a file that is not a database fails here.
    Statement findTable(
        db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                           "COLLATE NOCASE"));
    // Column names match as the engine matches them: letter case aside.
    Statement findColumn(db, QStringLiteral("SELECT 1 FROM pragma_table_info(?1) "
                                            "WHERE name = ?2 COLLATE NOCASE"));
    for (const RequiredTable& required : kRequiredTables) {
        const QString table = QString::fromUtf8(required.name);
        findTable.reset();
        findTable.bind(1, table);
        if (!findTable.step())
            throw StoreError(SQLITE_ERROR, QStringLiteral("no such table: %1").arg(table),
                             QStringLiteral("table"));
        for (const char* name : required.columns) {
            const QString column = QString::fromUtf8(name);
            findColumn.reset();
            findColumn.bind(1, table).bind(2, column);
            if (!findColumn.step())
                throw MissingColumnError(table, column);
        }
    }
}
} // namespace

std::unique_ptr<Database> Database::open(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"),
                         QStringLiteral("missing"));
    if (info.isDir())
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"),
                         QStringLiteral("directory"));
    if (!info.isReadable())
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"),
                         QStringLiteral("unreadable"));
    if (looksLikeJetFile(path))
        throw StoreError(SQLITE_NOTADB, QStringLiteral("file is not a database"),
                         QStringLiteral("jet"));
    if (info.isFile() && info.size() == 0)
        throw StoreError(SQLITE_NOTADB, QStringLiteral("file is not a database"),
                         QStringLiteral("empty"));

    std::unique_ptr<Database> db(new Database(path));
    db->connect(SQLITE_OPEN_READWRITE, QStringLiteral("open"));
    sqlite3_busy_timeout(db->m_handle, kBusyTimeoutMs);

    requireTables(*db);
    return db;
}

void Database::checkTemplate(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"),
                         QStringLiteral("missing"));
    if (info.size() == 0)
        throw StoreError(SQLITE_NOTADB, QStringLiteral("file is not a database"),
                         QStringLiteral("empty"));
    std::unique_ptr<Database> db(new Database(path));
    db->connect(SQLITE_OPEN_READONLY, QStringLiteral("open"));
    requireTables(*db);
    // A copy cut short keeps its catalogue but lacks pages further on.
    Statement check(*db, QStringLiteral("PRAGMA quick_check"));
    if (!check.step() || check.text(0) != QLatin1String("ok"))
        throw StoreError(SQLITE_CORRUPT, QStringLiteral("database disk image is malformed"),
                         QStringLiteral("check"));
}

void Database::createFresh(const QString& path) {
    if (QFileInfo::exists(path))
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("file already exists"), path);

    QFile schemaFile(QStringLiteral(":/schema.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw StoreError(SQLITE_INTERNAL, QStringLiteral("schema resource missing"));
    const QByteArray schema = schemaFile.readAll();

    // Built aside and renamed into place, so a half-written file never carries the name.
    const QString partial = path + QStringLiteral(".partiel");
    QFile::remove(partial);
    {
        std::unique_ptr<Database> db(new Database(partial));
        db->connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, partial);
        db->exec(QStringLiteral("BEGIN"));
        db->exec(QString::fromUtf8(schema));
        db->exec(QStringLiteral("COMMIT"));
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("cannot rename %1").arg(partial), path);
    }
}

void Database::connect(int flags, const QString& context) {
    // A connection is only ever used by the thread that opened it (the readers' threads hand
    // rows over and never touch the base), so the engine's per-call mutex is pure cost.
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_handle,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, context);
    // A double-quoted name that matches no column must be an error, not a text: otherwise a
    // missing "qv-ref" column reads as the words qv-ref.
    for (const int option : {SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL}) {
        const int set = sqlite3_db_config(m_handle, option, 0, nullptr);
        if (set != SQLITE_OK)
            raise(set, context);
    }
}

void Database::exec(const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : engineText(m_handle, rc);
        sqlite3_free(message);
        throw StoreError(rc, text, sql);
    }
}

qint64 Database::changes() const {
    return sqlite3_changes64(m_handle);
}

void Database::raise(int code, const QString& context) const {
    throw StoreError(code, engineText(m_handle, code), context);
}

// ---- Transaction -------------------------------------------------------------------------

Transaction::Transaction(Database& db) : m_db(db) {
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (!m_done)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    m_db.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

} // namespace vemo
