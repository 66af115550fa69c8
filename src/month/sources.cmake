target_sources(vemo_core PRIVATE
    src/month/month_csv.cpp src/month/month_csv.h
    src/month/month_ranking.cpp src/month/month_ranking.h
)
