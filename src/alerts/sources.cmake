target_sources(vemo_core PRIVATE
    src/alerts/day_alerts.cpp src/alerts/day_alerts.h
)
