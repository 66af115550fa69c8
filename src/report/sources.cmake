target_sources(vemo_core PRIVATE
    src/report/day_report.cpp src/report/day_report.h
    src/report/report_bbcode.cpp
    src/report/report_document.cpp src/report/report_document.h
    src/report/report_formats.cpp src/report/report_formats.h
    src/report/report_html.cpp
    src/report/report_json.cpp src/report/report_json.h
    src/report/report_markdown.cpp
    src/report/report_month_blocks.cpp src/report/report_month_blocks.h
    src/report/report_month_parts.cpp src/report/report_month_parts.h
    src/report/report_pictures.cpp src/report/report_pictures.h
)
