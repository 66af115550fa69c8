target_sources(vemo_gui PRIVATE
    src/teams/gui/frm_equipes.cpp src/teams/gui/frm_equipes.h src/teams/gui/frm_equipes.ui
    src/teams/gui/frm_objectif.cpp src/teams/gui/frm_objectif.h src/teams/gui/frm_objectif.ui
    src/teams/gui/team_chart.cpp src/teams/gui/team_chart.h
    src/teams/gui/hourly_rank_chart.cpp src/teams/gui/hourly_rank_chart.h
)
