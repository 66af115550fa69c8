#pragma once

#include "import/gui/import_session.h"
#include "main_window/ranking_pager.h"
#include "widgets/main_window_link.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

class QPushButton;

namespace Ui {
class FrmVemo;
}

namespace vemo {

class Database;
class FrmAlertes;
class FrmEquipes;
class FrmMois;
class FrmHistorique;
class FrmParm;
class FrmPath;
class FrmPlieurs;
class FrmProgression;
class FrmRapport;
class FrmWait;
class Grid;

// The main window: today's ranking beside the previous day's, and the way to every other window.
class FrmVemo : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    explicit FrmVemo(Database& db, QWidget* parent = nullptr);
    ~FrmVemo() override;

    // Shows the window, checks the settings and loads the first page of both rankings.
    void startUp();

    Database& database() { return m_db; }

    // What the other windows use of the main window.
    QWidget* mainWidget() override { return this; }
    Grid* gridJour() const override;
    Grid* gridHier() const override;
    FrmWait* waitWindow() const override { return m_wait; }
    ImportSession& importSession() override { return m_importSession; }
    int notFoundCount() const override;
    void setNotFoundCount(int count) override;
    void clearRankingGrids() override;
    void reloadAfterImport() override;
    void reloadFirstPages() override;
    void teamDaysChanged() override;

    // The other windows, opened on demand; showing one already open brings it forward.
    void showSettings();
    void showMembers();
    void showImportChooser();
    void showProgression();
    void showHistory();
    // « Classement du mois », from the menu « Historique ».
    void showMonth();
    void showReport();
    void showTeams();
    // Fetches the day's summaries behind frm_telechargement, then imports each new one as
    // « Mise à jour » does.
    void downloadAndImport();
    // The count of today's alerts in the status line, read again from the history.
    void updateAlertCount();
    // « Alertes du jour », as a click on the count opens it.
    void showAlerts();
    FrmAlertes* alertsWindow() const;
    FrmParm* settingsWindow() const;
    FrmPlieurs* membersWindow() const;
    FrmPath* importChooser() const;
    FrmProgression* progressionWindow() const;
    FrmHistorique* historyWindow() const;
    FrmRapport* reportWindow() const;
    FrmEquipes* teamsWindow() const;
    FrmMois* monthWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showDatabasePath();
    // What a double-click on an alert asks: the member's history, the teams window.
    void showMemberHistory(const QString& plieur);
    void showTeam(quint32 team);
    void showAlertCount();
    void loadNextPages();
    void updateCommands();
    // True when show was put off until the data is idle.
    bool openOnceIdle(void (FrmVemo::*open)());
    template <typename W, typename... Args> void showSingle(QPointer<W>& window, Args&&... args);

    Database& m_db;
    std::unique_ptr<Ui::FrmVemo> m_ui;
    FrmWait* m_wait;
    ImportSession m_importSession;
    std::optional<RankingPager> m_jour;
    std::optional<RankingPager> m_hier;
    bool m_pagingOver = false;
    QPointer<FrmParm> m_parm;
    QPointer<FrmPlieurs> m_plieurs;
    QPointer<FrmPath> m_path;
    QPointer<FrmProgression> m_progression;
    QPointer<FrmHistorique> m_historique;
    QPointer<FrmRapport> m_rapport;
    QPointer<FrmEquipes> m_equipes;
    QPointer<FrmMois> m_mois;
    QPointer<FrmAlertes> m_alertes;
    QPushButton* m_alerts = nullptr;
};

} // namespace vemo
