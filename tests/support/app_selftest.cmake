# Starts the application offscreen on a fresh data folder for a few seconds. It must still be
# running when the time-out stops it and must not have printed a QML warning or error.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
    COMMAND ${APP} --data-dir ${WORK}/data
    TIMEOUT 6
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc MATCHES "timeout")
    message(FATAL_ERROR "the application stopped by itself (${rc}) instead of running")
endif()
if("${out}${err}" MATCHES "(qrc:/[^ ]*\\.qml|file:/[^ ]*\\.qml|QQmlApplicationEngine failed|ReferenceError|TypeError)")
    message(FATAL_ERROR "the application printed a QML warning or error")
endif()
if(NOT EXISTS ${WORK}/data)
    message(FATAL_ERROR "the data folder was not created")
endif()
