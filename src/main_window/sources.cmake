target_sources(vemo_gui PRIVATE
    src/main_window/frm_vemo.cpp src/main_window/frm_vemo.h src/main_window/frm_vemo.ui
    src/main_window/ranking_pager.cpp src/main_window/ranking_pager.h
)
qt_add_resources(vemo_gui vemo_main_icons PREFIX "/icons" BASE src/main_window/icons
    FILES src/main_window/icons/vemo.png)
