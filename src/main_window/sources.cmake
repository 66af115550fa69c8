target_sources(vemo_gui PRIVATE
    src/main_window/busy_state.cpp src/main_window/busy_state.h
    src/main_window/design_font.cpp src/main_window/design_font.h
    src/main_window/frm_vemo.cpp src/main_window/frm_vemo.h src/main_window/frm_vemo.ui
    src/main_window/frm_wait.cpp src/main_window/frm_wait.h src/main_window/frm_wait.ui
    src/main_window/message_box.cpp src/main_window/message_box.h
    src/main_window/progress_throttle.h
    src/main_window/ranking_pager.cpp src/main_window/ranking_pager.h
)
qt_add_resources(vemo_gui vemo_main_icons PREFIX "/icons" BASE src/main_window/icons
    FILES src/main_window/icons/vemo.png)
