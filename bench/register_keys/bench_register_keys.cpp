// Times the register key upgrade that every opening for writing runs, on registers of 100,000
// members: when nothing needs recomputing (the usual case, which must stay cheap) and when
// older keys are there. Beside it, in the same run: opening the database, and reading every
// register row once, the least a look at each key costs.
#include "register/name_key.h"
#include "register/register_key_upgrade.h"
#include "store/database.h"
#include "store/member_register.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vemo;

namespace {

constexpr int kMembers = 100000;
constexpr int kRuns = 7;

enum class Names { Ascii, Accents, StarsUpgraded, SomeOlderKeys, AllOlderKeys };

QString nameOf(Names names, int i) {
    switch (names) {
    case Names::Ascii:
        return QStringLiteral("Plieur_%1").arg(i);
    case Names::Accents:
        return QStringLiteral("%1_%2")
            .arg(i % 2 ? QStringLiteral("Hélène") : QStringLiteral("Bob"))
            .arg(i);
    case Names::StarsUpgraded:
    case Names::AllOlderKeys:
        return QStringLiteral("Zoé★_%1").arg(i);
    case Names::SomeOlderKeys:
        return i % 100 == 0 ? QStringLiteral("Zoé★_%1").arg(i) : QStringLiteral("Zoé_%1").arg(i);
    }
    return QString();
}

// The key as older versions stored it: '?' (63) for a character outside Windows-1252.
QString olderKey(const QString& name) {
    QString key;
    for (const char32_t c : name.toUcs4())
        key += QString::number(windows1252Code(c));
    return key;
}

QString makeRegister(const QString& dir, Names names) {
    QString path = QDir(dir).filePath(QStringLiteral("base-%1.mdb").arg(int(names)));
    Database::createFresh(path);
    std::unique_ptr<Database> db = Database::open(path);
    Transaction transaction(*db);
    for (int i = 1; i <= kMembers; ++i) {
        const QString name = nameOf(names, i);
        const bool older = names == Names::AllOlderKeys || names == Names::SomeOlderKeys;
        addMember(*db, MemberRecord{i, name, older ? olderKey(name) : calcul_ascii(name)});
    }
    transaction.commit();
    return path;
}

double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double open = 0;
    double readAll = 0;
    double upgrade = 0;
    qint64 changed = 0;
};

// Each run on a fresh copy, so that every run finds the same older keys.
Figures measure(const QString& original, const QString& dir) {
    const QString path = QDir(dir).filePath(QStringLiteral("copie.mdb"));
    std::vector<double> opens, reads, upgrades;
    Figures figures;
    for (int run = 0; run < kRuns; ++run) {
        QFile::remove(path);
        QFile::copy(original, path);
        std::unique_ptr<Database> db;
        opens.push_back(timeMs([&] { db = Database::open(path); }));
        reads.push_back(timeMs([&] {
            Statement select =
                db->prepare(QStringLiteral("SELECT \"numéro\", plieur, plieur_ascii FROM plieurs"));
            qint64 chars = 0;
            while (select.step())
                chars += select.text(1).size() + select.text(2).size();
            if (chars == 0)
                std::fprintf(stderr, "empty register\n");
        }));
        upgrades.push_back(timeMs([&] { figures.changed = upgradeRegisterKeys(*db); }));
    }
    figures.open = median(opens);
    figures.readAll = median(reads);
    figures.upgrade = median(upgrades);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const struct {
        Names names;
        const char* label;
    } cases[] = {
        {Names::Ascii, "ASCII names, nothing to do"},
        {Names::Accents, "half with accents, nothing to do"},
        {Names::StarsUpgraded, "stars, keys already current"},
        {Names::SomeOlderKeys, "1,000 older keys among them"},
        {Names::AllOlderKeys, "100,000 older keys"},
    };
    std::printf("register key upgrade, %d members, median of %d runs:\n", kMembers, kRuns);
    std::printf("  %-36s %9s %9s %9s %8s %14s\n", "register", "open", "read all", "upgrade",
                "changed", "upgrade/read");
    try {
        for (const auto& c : cases) {
            const Figures f = measure(makeRegister(dir.path(), c.names), dir.path());
            std::printf("  %-36s %6.2f ms %6.2f ms %6.2f ms %8lld %14.2f\n", c.label, f.open,
                        f.readAll, f.upgrade, static_cast<long long>(f.changed),
                        f.upgrade / f.readAll);
        }
    } catch (const StoreError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.describe()));
        return 1;
    }
    return 0;
}
