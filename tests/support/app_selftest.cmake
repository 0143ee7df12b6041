# Starts the real application offscreen on a fresh data folder with --self-test: it must show its
# first screen and quit by itself with exit code 0, without printing a QML warning or error.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
# A free port for the backend, so that the test runs beside another instance on this machine.
file(WRITE ${WORK}/data/settings.json "{ \"backend_port\": 0 }\n")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
    COMMAND ${APP} --data-dir ${WORK}/data --self-test
    TIMEOUT 90
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the self-test did not end well (${rc})")
endif()
if(NOT "${out}${err}" MATCHES "self-test: first screen shown: qrc:/Vindral/screens/login/LoginTela.qml")
    message(FATAL_ERROR "the self-test did not reach the sign-in screen")
endif()
if("${out}${err}" MATCHES "(qrc:/[^ ]*\\.qml:|file:/[^ ]*\\.qml|QQmlApplicationEngine failed|ReferenceError|TypeError)")
    message(FATAL_ERROR "the application printed a QML warning or error")
endif()
