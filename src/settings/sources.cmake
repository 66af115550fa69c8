target_sources(vemo_core PRIVATE
    src/settings/settings_check.cpp src/settings/settings_check.h
)
