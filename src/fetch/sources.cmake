target_sources(vemo_core PRIVATE
    src/fetch/fetch_cache.cpp src/fetch/fetch_cache.h
    src/fetch/fetch_decision.cpp src/fetch/fetch_decision.h
    src/fetch/fetch_run.cpp src/fetch/fetch_run.h
    src/fetch/summary_check.cpp src/fetch/summary_check.h
)
