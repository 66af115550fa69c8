#pragma once

#include "store/day_dates.h"
#include "store/rankings_store.h"

#include <QString>

class QLabel;
class QPushButton;

namespace vemo {

class Database;
class FrmWait;
class Grid;

// Loads one ranking into its grid a page at a time, or whole after an import.
// The paging state: the next grid row to fill (the rows shown plus one) and the highest row
// the current page may fill.
class RankingPager {
public:
    struct Widgets {
        Grid* grid;
        QLabel* dateLabel;
        QLabel* countLabel;
        QPushButton* nextButton; // its caption follows the page breaks of today's grid only
        FrmWait* wait;
    };

    RankingPager(Database& db, Day day, Widgets widgets);

    // Heads the grid: column widths, header row height and texts, font size.
    void setUpGrid();
    // First page: rows come by position from the first one.
    void loadFirstPage(int pageSize);
    // The next page, continuing from where the previous one stopped.
    void loadNextPage();
    // The whole ranking in storage order, as after an import. Paging is then over.
    void reloadWhole();

    // What a date label shows: the day's date, or "aucun classement" for a day with no
    // ranking and no date.
    static QString dateLabelText(const QString& date, int rowCount);
    qint64 limit() const { return m_limit; }

private:
    void loadPage();
    void fillPage();
    void writeHeader();
    QString pageMessage() const;
    static QString cellText(const RankingRow& row, int col);

    Database& m_db;
    Day m_day;
    Widgets m_w;
    int m_nextRow = 0;
    qint64 m_limit = 0;
    bool m_firstPage = true;
};

} // namespace vemo
