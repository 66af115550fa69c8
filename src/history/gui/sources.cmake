target_sources(vemo_gui PRIVATE
    src/history/gui/frm_historique.cpp src/history/gui/frm_historique.h
    src/history/gui/frm_historique.ui
    src/history/gui/history_chart.cpp src/history/gui/history_chart.h
    src/history/gui/members_chart.cpp src/history/gui/members_chart.h
    src/history/gui/hourly_chart.cpp src/history/gui/hourly_chart.h
    src/history/gui/hourly_tab.cpp src/history/gui/hourly_tab.h
    src/history/gui/sub_team_tab.cpp src/history/gui/sub_team_tab.h
)
