// Where the peak memory of a headless import comes from: the import run as `vemo --import`
// runs it, with the process's peak resident memory (VmHWM) read between its phases, so that
// each phase's share of the peak shows (the peak only grows: a phase's share is how much it
// raised it). The engine's own peak (its page cache and sorter among them) is shown beside.
// This program loads no window library, so its start-up takes a few MB less than vemo's.
//   bench_import_peak BASE LIST
#include "formats/day_source_factory.h"
#include "import/import_run.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

using namespace vemo;

namespace {

// The process's peak resident memory so far, in kB.
qint64 peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Hands the rows on, noting the peak once the last one has gone.
class MarkedSource : public DaySource {
public:
    MarkedSource(DaySource& inner, qint64& peakAtEnd) : m_inner(inner), m_peakAtEnd(peakAtEnd) {}
    bool next(DayRow& row) override {
        const bool more = m_inner.next(row);
        if (!more)
            m_peakAtEnd = peakKiB();
        return more;
    }
    bool refused() const override { return m_inner.refused(); }
    QString refusalReason() const override { return m_inner.refusalReason(); }
    QString refusalMessage() const override { return m_inner.refusalMessage(); }
    qint64 refusalLine() const override { return m_inner.refusalLine(); }
    QString date() const override { return m_inner.date(); }
    qint64 bytesRead() const override { return m_inner.bytesRead(); }
    qint64 totalBytes() const override { return m_inner.totalBytes(); }

private:
    DaySource& m_inner;
    qint64& m_peakAtEnd;
};

struct Phase {
    const char* name;
    qint64 peak; // VmHWM at its end
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "bench_import_peak BASE LIST\n");
        return 64;
    }
    std::vector<Phase> phases;
    phases.push_back({"démarrage du programme", peakKiB()});
    std::unique_ptr<Database> db = Database::open(args.at(1));
    const std::unique_ptr<DaySource> source = openDaySource(args.at(2), std::nullopt);
    phases.push_back({"base et fichier ouverts", peakKiB()});

    qint64 copied = 0;
    qint64 read = 0;
    MarkedSource marked(*source, read);
    ImportResult result;
    try {
        result = runImport(*db, marked, RankingOrder::ByPos, [&copied](ImportStage stage, qint64) {
            if (stage == ImportStage::Copy)
                copied = peakKiB();
        });
    } catch (const ImportFailure& failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.describe()));
        return 1;
    }
    if (result.refused) {
        std::fprintf(stderr, "%s\n", qPrintable(source->refusalMessage()));
        return 1;
    }
    phases.push_back({"veille copiée (classement d'hier)", copied});
    phases.push_back({"lignes lues et écrites (classement, manquants, historique)", read});
    phases.push_back({"index reconstruits, journée d'historique fermée, validation", peakKiB()});

    std::vector<std::pair<qint64, const char*>> shares;
    qint64 before = 0;
    for (const Phase& phase : phases) {
        shares.emplace_back(phase.peak - before, phase.name);
        before = std::max(before, phase.peak);
    }
    std::sort(shares.begin(), shares.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf(
        "  d'où vient le pic de %.1f Mo (%lld lignes ; moteur SQLite : %.1f Mo au plus) :\n",
        double(before) / 1024, static_cast<long long>(result.linesLoaded),
        double(sqlite3_memory_highwater(0)) / (1024 * 1024));
    for (size_t i = 0; i < std::min<size_t>(3, shares.size()); ++i)
        std::printf("    %6.1f Mo  %s\n", double(shares[i].first) / 1024, shares[i].second);
    return 0;
}
