target_sources(vemo_core PRIVATE
    src/teams/followed_teams.cpp src/teams/followed_teams.h
    src/teams/goal_planner.cpp src/teams/goal_planner.h
    src/teams/team_crossings.cpp src/teams/team_crossings.h
    src/teams/team_csv.cpp src/teams/team_csv.h
    src/teams/team_figures.cpp src/teams/team_figures.h
    src/teams/team_hourly.cpp src/teams/team_hourly.h
    src/teams/team_standing.cpp src/teams/team_standing.h
)
