# Writes the delivered database with vemo_mkdb unless a file is already there.
# cmake -DMKDB=<vemo_mkdb> -DDB=<file> -P delivered_db.cmake
if(NOT EXISTS "${DB}")
    execute_process(COMMAND "${MKDB}" "${DB}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "vemo_mkdb a échoué (état ${status}) : ${DB}")
    endif()
endif()
