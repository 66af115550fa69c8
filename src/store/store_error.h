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

} // namespace vemo
