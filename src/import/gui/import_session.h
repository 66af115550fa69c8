#pragma once

#include "store/rankings_store.h"

#include <QString>

namespace vemo {

// What the daily import keeps for the whole program run, whichever chooser is open: the
// directory the chooser last opened on, the file last chosen (it survives the chooser's
// closing and later runs) and the order in which the next run copies today's rows over. The
// main window owns it.
class ImportSession {
public:
    const QString& lastDirectory() const { return m_lastDirectory; }
    void setLastDirectory(const QString& directory) { m_lastDirectory = directory; }

    // The chosen file with its directory; empty until a file is chosen.
    const QString& chosenFile() const { return m_chosenFile; }
    void setChosenFile(const QString& path) { m_chosenFile = path; }

    // A fresh start shows (and copies) the rankings by position; after an import the grids
    // hold the rows in the file's order, and the next roll-over follows it.
    RankingOrder rollOverOrder() const { return m_rollOverOrder; }
    void setRollOverOrder(RankingOrder order) { m_rollOverOrder = order; }

private:
    QString m_lastDirectory;
    QString m_chosenFile;
    RankingOrder m_rollOverOrder = RankingOrder::ByPos;
};

} // namespace vemo
