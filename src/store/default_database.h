#pragma once

#include <QString>

namespace vemo {

// The base vemo opens when no --db names one.
// An installed program finds the empty base it ships at ../share/vemo/ from its own directory:
// it keeps the user's base in the user's data directory, made from that template on first use.
// A program run from its build directory or from a copied directory has no such template and
// keeps its base beside itself, as it always did; whether that directory can be written does
// not decide anything (for root it always can).
class DefaultDatabase {
public:
    static inline const QString kFileName = QStringLiteral("vemo - base.mdb");

    // programDir: the directory of the running executable.
    explicit DefaultDatabase(const QString& programDir);

    bool installed() const { return !m_templatePath.isEmpty(); }
    const QString& path() const { return m_path; }
    // The shipped empty base; empty when the program is not installed.
    const QString& templatePath() const { return m_templatePath; }

    // Makes the user's base from the template when the program is installed and no file is
    // there yet; an existing file is never touched. Empty when the base is ready, else a
    // French message saying what failed.
    QString prepare() const;

private:
    QString m_path;
    QString m_templatePath;
};

// Copies templatePath to target unless target exists: the copy is written aside in target's
// directory (made when missing) and renamed into place, so target is never half-written and
// never replaced, even by a second vemo starting at the same moment. Empty on success (target
// there, made now or before), else a French message.
QString copyTemplateDatabase(const QString& templatePath, const QString& target);

} // namespace vemo
