#pragma once

class QWidget;

namespace vemo {

class FrmWait;
class Grid;
class ImportSession;

// What the other windows may ask of the main window. They take this rather than the main
// window itself, so that they depend on no window and the main window depends on them.
class MainWindowLink {
public:
    // The main window as a widget: the parent of the windows it opens and of their messages.
    virtual QWidget* mainWidget() = 0;

    // The two ranking grids: today's and the previous day's.
    virtual Grid* gridJour() const = 0;
    virtual Grid* gridHier() const = 0;
    virtual FrmWait* waitWindow() const = 0;
    // What the daily import keeps from one run to the next.
    virtual ImportSession& importSession() = 0;

    // The count of names of today's list that the register lacks (not stored: "0" at start).
    virtual int notFoundCount() const = 0;
    virtual void setNotFoundCount(int count) = 0;

    // Empties both ranking grids, header rows included, as an import begins.
    virtual void clearRankingGrids() = 0;
    // After an import: both grids reloaded whole from the new tables, paging over.
    virtual void reloadAfterImport() = 0;
    // Both grids again from their first page, as at a fresh start (after a failed import).
    virtual void reloadFirstPages() = 0;
    // After an import of the team summary: the windows that show the teams read them again.
    virtual void teamDaysChanged() {}

protected:
    ~MainWindowLink() = default;
};

} // namespace vemo
