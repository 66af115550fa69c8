target_sources(vemo_core PRIVATE
    src/common/whole_number.cpp src/common/whole_number.h
)
