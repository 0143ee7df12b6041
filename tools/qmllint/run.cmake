# Runs qmllint once over every QML file of the module (cmake -P, from ctest) and fails on any
# warning. The levels of the checks are in .qmllint.ini at the root of the tree.
#   QMLLINT      the qmllint program
#   SOURCE_DIR   src/ of the tree (the module's QML files)
#   MODULE_DIR   the build's output folder of the module (its qmldir and qmltypes)
#   IMPORT_DIR   a build folder made here: it holds Vindral -> MODULE_DIR, so that
#                `import Vindral` finds the module's qmldir
#   QT_QML_DIR   Qt's own QML modules (optional; for the stand-in below)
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

# Debian's Qt5Compat.GraphicalEffects.private names a plugins.qmltypes it does not ship, and
# qmllint reports every import of the effects as failed for it. Where it is missing, the folder is
# given again here with a description of no types (the module's QML uses none of the private
# module's own types), ahead of Qt's own folder: qmllint then looks in IMPORT_DIR and QT_QML_DIR
# only, in that order. Its qmldir is copied (a link would be read from where it points).
set(imports -I "${IMPORT_DIR}")
set(private "Qt5Compat/GraphicalEffects/private")
if(DEFINED QT_QML_DIR AND EXISTS "${QT_QML_DIR}/${private}/qmldir"
        AND NOT EXISTS "${QT_QML_DIR}/${private}/plugins.qmltypes")
    file(MAKE_DIRECTORY "${IMPORT_DIR}/${private}")
    file(GLOB parts RELATIVE "${QT_QML_DIR}/${private}" "${QT_QML_DIR}/${private}/*.qml")
    foreach(part ${parts})
        if(NOT EXISTS "${IMPORT_DIR}/${private}/${part}")
            file(CREATE_LINK "${QT_QML_DIR}/${private}/${part}" "${IMPORT_DIR}/${private}/${part}" SYMBOLIC)
        endif()
    endforeach()
    file(REMOVE "${IMPORT_DIR}/${private}/qmldir")
    file(COPY_FILE "${QT_QML_DIR}/${private}/qmldir" "${IMPORT_DIR}/${private}/qmldir")
    file(WRITE "${IMPORT_DIR}/${private}/plugins.qmltypes" "import QtQuick.tooling 1.2\nModule {}\n")
    set(imports --bare -I "${IMPORT_DIR}" -I "${QT_QML_DIR}")
endif()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.qml")
list(SORT files)
execute_process(
    COMMAND "${QMLLINT}" ${imports} ${files}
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
