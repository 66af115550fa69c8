target_sources(vemo_core PRIVATE
    src/alerts/alert_rows.cpp src/alerts/alert_rows.h
    src/alerts/day_alerts.cpp src/alerts/day_alerts.h
)
