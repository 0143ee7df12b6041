# Runs qmllint once over every QML file of the module (cmake -P, from ctest) and fails on any
# warning. The levels of the checks are in .qmllint.ini at the root of the tree.
#   QMLLINT      the qmllint program
#   SOURCE_DIR   src/ of the tree (the module's QML files)
#   MODULE_DIR   the build's output folder of the module (its qmldir and qmltypes)
#   IMPORT_DIR   a build folder made here: it holds Vindral -> MODULE_DIR, so that
#                `import Vindral` finds the module's qmldir
foreach(var QMLLINT SOURCE_DIR MODULE_DIR IMPORT_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "qmllint: ${var} is not set")
    endif()
endforeach()
if(NOT EXISTS "${MODULE_DIR}/qmldir")
    message(FATAL_ERROR "qmllint: ${MODULE_DIR}/qmldir is missing: build the module first")
endif()

file(MAKE_DIRECTORY "${IMPORT_DIR}")
if(NOT EXISTS "${IMPORT_DIR}/Vindral")
    file(CREATE_LINK "${MODULE_DIR}" "${IMPORT_DIR}/Vindral" SYMBOLIC)
endif()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.qml")
list(SORT files)
execute_process(
    COMMAND "${QMLLINT}" -I "${IMPORT_DIR}" ${files}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
list(LENGTH files count)
string(REGEX MATCHALL "(^|\n)Warning: " warnings "${out}")
list(LENGTH warnings warningCount)
if(NOT result EQUAL 0 OR warningCount GREATER 0)
    message("${out}")
    message(FATAL_ERROR "qmllint: ${warningCount} warnings in ${count} files (exit code ${result})")
endif()
message("qmllint: ${count} files, no warnings")
