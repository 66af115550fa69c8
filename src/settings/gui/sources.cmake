target_sources(vemo_gui PRIVATE
    src/settings/gui/frm_parm.cpp src/settings/gui/frm_parm.h src/settings/gui/frm_parm.ui
    src/settings/gui/frm_parm_publication.cpp
)
qt_add_resources(vemo_gui vemo_settings_icons PREFIX "/icons" BASE src/settings/gui/icons
    FILES src/settings/gui/icons/parm.png)
