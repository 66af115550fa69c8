target_sources(vemo_core PRIVATE
    src/common/french_digits.cpp src/common/french_digits.h
    src/common/grouped_number.cpp src/common/grouped_number.h
    src/common/whole_number.cpp src/common/whole_number.h
)
