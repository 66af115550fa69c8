target_sources(vemo_gui PRIVATE
    src/settings/frm_parm.cpp src/settings/frm_parm.h src/settings/frm_parm.ui
    src/settings/settings_check.cpp src/settings/settings_check.h
)
qt_add_resources(vemo_gui vemo_settings_icons PREFIX "/icons" BASE src/settings/icons
    FILES src/settings/icons/parm.png)
