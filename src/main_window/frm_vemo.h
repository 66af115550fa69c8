#pragma once

#include "main_window/ranking_pager.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

namespace Ui {
class FrmVemo;
}

namespace vemo {

class Database;
class FrmParm;
class FrmPath;
class FrmPlieurs;
class FrmProgression;
class FrmWait;
class Grid;

// The main window: today's ranking beside the previous day's, and the way to every other window.
class FrmVemo : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kVersionSuffix = QStringLiteral(" - V1.1");

    explicit FrmVemo(Database& db, QWidget* parent = nullptr);
    ~FrmVemo() override;

    // Shows the window, checks the settings and loads the first page of both rankings.
    void startUp();

    Database& database() { return m_db; }
    Grid* gridJour() const;
    Grid* gridHier() const;
    FrmWait* waitWindow() const { return m_wait; }

    // The count of names of today's list that the register lacks (not stored: "0" at start).
    int notFoundCount() const;
    void setNotFoundCount(int count);

    // Empties both ranking grids, header rows included, as an import begins.
    void clearRankingGrids();
    // After an import: both grids reloaded whole from the new tables, paging over.
    void reloadAfterImport();
    // Both grids again from their first page, as at a fresh start (after a failed import).
    void reloadFirstPages();

    // The other windows, opened on demand; showing one already open brings it forward.
    void showSettings();
    void showFolders();
    void showImportChooser();
    void showProgression();
    FrmParm* settingsWindow() const;
    FrmPlieurs* foldersWindow() const;
    FrmPath* importChooser() const;
    FrmProgression* progressionWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showDatabasePath();
    void loadNextPages();
    void updateCommands();
    template <typename W, typename... Args> void showSingle(QPointer<W>& window, Args&&... args);

    Database& m_db;
    std::unique_ptr<Ui::FrmVemo> m_ui;
    FrmWait* m_wait;
    std::optional<RankingPager> m_jour;
    std::optional<RankingPager> m_hier;
    bool m_pagingOver = false;
    QPointer<FrmParm> m_parm;
    QPointer<FrmPlieurs> m_plieurs;
    QPointer<FrmPath> m_path;
    QPointer<FrmProgression> m_progression;
};

} // namespace vemo
