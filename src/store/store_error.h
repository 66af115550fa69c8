#pragma once

#include <QString>
#include <stdexcept>

namespace vemo {

// An error of the database engine: its own number and text, plus what we were doing.
class StoreError : public std::runtime_error {
public:
    StoreError(int code, const QString& text, const QString& context = {});

    int code() const { return m_code; }
    const QString& text() const { return m_text; }
    const QString& context() const { return m_context; }

    // "Erreur 5 : database is locked", the form shown to the user.
    QString describe() const;

private:
    int m_code;
    QString m_text;
    QString m_context;
};

// A table of the database lacks a column that the program reads.
class MissingColumnError : public StoreError {
public:
    MissingColumnError(const QString& table, const QString& column);

    const QString& table() const { return m_table; }
    const QString& column() const { return m_column; }

private:
    QString m_table;
    QString m_column;
};

} // namespace vemo
