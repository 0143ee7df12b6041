# vindral_unity_groups(<target> <source>...): compiles the target's sources a few at a time, each
# batch as one translation unit (CMake's unity build, GROUP mode), so that the Qt and standard
# headers every source includes are parsed once a batch instead of once a file: the sources of a
# library spend most of their compile in those headers.
#
# A batch is one file to the compiler, so what one source declares at file scope is seen by the
# sources after it. Sources are batched only where that cannot matter: a source joins a batch only
# if none of the names it declares at file scope (its helpers, constants and types, read from
# the lines that start at the first column) occurs anywhere in the text of the batch's sources,
# and none of theirs occurs in its text. So no call, type or constant can resolve to another
# file's declaration. A source with `using namespace` or a macro definition at file scope, which
# would reach the sources after it, is compiled on its own. Sources added later join batches by
# the same rule at the next configure.
#
# VINDRAL_UNITY_BATCH (default 8) is the most sources in a batch; 0 or 1 compiles each source on
# its own.
set(VINDRAL_UNITY_BATCH 8 CACHE STRING "Most sources compiled as one translation unit (0 or 1: one each)")

# Sets <out> to TRUE when any of the names occurs in <text>.
function(vindral_unity_mentions text out)
    foreach(name IN LISTS ARGN)
        string(FIND "${text}" "${name}" at)
        if(NOT at EQUAL -1)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(vindral_unity_groups target)
    if(VINDRAL_UNITY_BATCH LESS 2)
        return()
    endif()
    set(sources ${ARGN})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(SORT sources)
    set(count 0)
    foreach(src IN LISTS sources)
        if(NOT IS_ABSOLUTE "${src}")
            set(src "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
        endif()
        file(READ "${src}" text)
        # Whatever reaches the sources after it: compiled alone.
        if(text MATCHES "(^|\n)(using namespace|#define|#undef|namespace [A-Za-z_]+ *=)")
            continue()
        endif()
        # The names the file declares at file scope: on a line starting at the first column, the
        # last name before the first '(', '{', '=' or ';', unless it is qualified (a member's
        # definition, Class::name).
        file(STRINGS "${src}" lines REGEX "^[A-Za-z_]")
        set(names "")
        foreach(line IN LISTS lines)
            if(line MATCHES "^(namespace|using|template|return|public|private|protected|case|default|extern)[^A-Za-z0-9_]")
                continue()
            endif()
            if(line MATCHES "^[A-Z][A-Z0-9_]* *\\( *([A-Za-z_][A-Za-z0-9_]*)")
                # A declaring macro (Q_LOGGING_CATEGORY(lcName, ...)): the name it declares.
                list(APPEND names "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^([^(={;]*[^A-Za-z0-9_:])?([A-Za-z_][A-Za-z0-9_]*) *[({=;]")
                list(APPEND names "${CMAKE_MATCH_2}")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES names)
        # The first batch that is not full and shares no name either way.
        set(chosen "")
        set(g 0)
        while(g LESS count AND chosen STREQUAL "")
            if(group_size_${g} LESS VINDRAL_UNITY_BATCH)
                vindral_unity_mentions("${group_text_${g}}" clash ${names})
                if(NOT clash)
                    vindral_unity_mentions("${text}" clash ${group_names_${g}})
                endif()
                if(NOT clash)
                    set(chosen ${g})
                endif()
            endif()
            math(EXPR g "${g} + 1")
        endwhile()
        if(chosen STREQUAL "")
            set(chosen ${count})
            math(EXPR count "${count} + 1")
            set(group_size_${chosen} 0)
            set(group_text_${chosen} "")
            set(group_names_${chosen} "")
            set(group_files_${chosen} "")
        endif()
        math(EXPR group_size_${chosen} "${group_size_${chosen}} + 1")
        string(APPEND group_text_${chosen} "${text}")
        list(APPEND group_names_${chosen} ${names})
        list(APPEND group_files_${chosen} "${src}")
    endforeach()
    set(g 0)
    while(g LESS count)
        # A batch of one is compiled as it is.
        if(group_size_${g} GREATER 1)
            set_property(SOURCE ${group_files_${g}} PROPERTY UNITY_GROUP "${target}_${g}")
        endif()
        math(EXPR g "${g} + 1")
    endwhile()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes a batched source for a header and warns of every coroutine frame that holds a
    # file-local type (a logging category, a helper); in a source of its own that is no warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
