target_sources(vemo_core PRIVATE
    src/folders/folder_actions.cpp src/folders/folder_actions.h
)
