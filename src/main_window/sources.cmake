target_sources(vemo_gui PRIVATE
    src/main_window/busy_state.cpp src/main_window/busy_state.h
    src/main_window/message_box.cpp src/main_window/message_box.h
    src/main_window/progress_throttle.h
)
