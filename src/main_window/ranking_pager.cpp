#include "main_window/ranking_pager.h"

#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "store/settings_store.h"
#include "widgets/busy_state.h"
#include "widgets/frm_wait.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <algorithm>

namespace vemo {

RankingPager::RankingPager(Database& db, Day day, Widgets widgets)
    : m_db(db), m_day(day), m_w(widgets) {}

void RankingPager::setUpGrid() {
    Grid& grid = *m_w.grid;
    headGrid(grid, rankingColumns());
    keepEveryColumnInView(grid);
}

void RankingPager::writeHeader() {
    writeGridHeader(*m_w.grid, rankingColumns());
}

QString RankingPager::cellText(const RankingRow& row, int col) {
    switch (col) {
    case RankingColumn::Pos:
        return QString::number(row.pos);
    case RankingColumn::Folding:
        return QString::number(row.folding);
    case RankingColumn::QvRef:
        return row.qvRef;
    case RankingColumn::Plieur:
        return row.plieur;
    case RankingColumn::Points:
        return row.points;
    default:
        return row.wu;
    }
}

QString RankingPager::pageMessage() const {
    if (m_day == Day::Today)
        return QStringLiteral(" Chargement de la grille des Vemo du jour.");
    return m_firstPage ? QStringLiteral("Chargement de la grille des Vemo du jour moins 1.")
                       : QStringLiteral(" Chargement de la grille des Vemo du jour moins 1.");
}

QString RankingPager::dateLabelText(const QString& date, int rowCount) {
    if (rowCount <= 0 && date.trimmed().isEmpty())
        return QStringLiteral("aucun classement");
    return date;
}

void RankingPager::loadFirstPage(int pageSize) {
    m_firstPage = true;
    m_nextRow = 1;
    m_limit = pageSize;
    loadPage();
    m_firstPage = false;
}

void RankingPager::loadNextPage() {
    if (m_nextRow < 1)
        return; // no first page was ever loaded
    loadPage();
}

void RankingPager::loadPage() {
    BusyScope busy;
    try {
        fillPage();
    } catch (...) {
        // An engine error stops the page where it was: the grid keeps the rows shown.
        m_w.grid->setRows(m_nextRow);
        m_w.wait->hide();
        throw;
    }
    m_w.wait->hide();
}

void RankingPager::fillPage() {
    m_w.wait->start(pageMessage());
    const QString date = readDayDate(m_db, m_day);
    m_w.dateLabel->setText(date);

    Grid& grid = *m_w.grid;
    grid.setRows(m_nextRow + 2);
    bool pageBreak = false;
    bool wroteAny = false;
    while (true) {
        QApplication::processEvents();
        const qint64 room = std::max<qint64>(0, m_limit - m_nextRow + 1);
        // One row more than the page holds tells whether the page ends at a break.
        const qint64 want = std::min<qint64>(room, kSlice) + 1;
        const std::vector<RankingRow> rows =
            readRanking(m_db, m_day, RankingOrder::ByPos, m_nextRow - 1, want);
        const qint64 shown = std::min<qint64>(qint64(rows.size()), std::min<qint64>(room, kSlice));
        if (shown > 0) {
            grid.fillRows(m_nextRow, int(shown),
                          [&rows](int i, int col) { return cellText(rows[size_t(i)], col); });
            m_nextRow += int(shown);
            grid.setRows(m_nextRow + 2);
            grid.setTopRow(grid.rows() - 1);
            wroteAny = true;
            m_w.wait->setCount(m_nextRow);
        }
        if (qint64(rows.size()) <= shown)
            break; // the end of the ranking
        if (shown == room) {
            pageBreak = true;
            break;
        }
    }
    m_w.wait->setCount(m_nextRow, true);
    m_w.countLabel->setText(QString::number(m_nextRow - 1));
    m_w.dateLabel->setText(dateLabelText(date, m_nextRow - 1));
    grid.setRows(grid.rows() - 2);
    if (pageBreak) {
        grid.setTopRow(1);
        const double nbRec = readSettings(m_db).nbRec;
        if (m_day == Day::Today)
            m_w.nextButton->setText(QLocale().toString(nbRec, 'g', 15) +
                                    QStringLiteral(" suivants"));
        m_limit += pageSizeFrom(nbRec);
    } else if (wroteAny) {
        grid.setTopRow(grid.rows() - 1);
    }
}

void RankingPager::reloadWhole() {
    Grid& grid = *m_w.grid;
    if (m_day == Day::Yesterday)
        grid.clearTexts();
    writeHeader();
    grid.setRows(2);
    m_w.wait->start(m_day == Day::Today ? QStringLiteral(" Mise à jour des Vemo du jour.")
                                        : QStringLiteral(" Mise à jour des Vemo du jour moins 1."));
    int row = 1;
    for (qint64 offset = 0;; offset += kSlice) {
        const std::vector<RankingRow> rows =
            readRanking(m_db, m_day, RankingOrder::Storage, offset, kSlice);
        if (rows.empty())
            break;
        grid.setRows(row + int(rows.size()) + 1);
        grid.fillRows(row, int(rows.size()),
                      [&rows](int i, int col) { return cellText(rows[size_t(i)], col); });
        row += int(rows.size());
        m_w.wait->setCount(row - 1);
        if (qint64(rows.size()) < kSlice)
            break;
    }
    m_w.wait->setCount(row - 1, true);
    m_w.countLabel->setText(QString::number(grid.rows() - 2));
    m_nextRow = 0; // paging is over until the next start
}

} // namespace vemo
