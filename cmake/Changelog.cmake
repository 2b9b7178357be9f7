# The release, read out of the newest entry of debian/changelog: the one place that names the
# version and the date. dpkg takes the package's version and SOURCE_DATE_EPOCH from the same
# entry, so the programs, the AppStream entry, the manual pages and the package agree.
#
# morvane_read_changelog(FILE PREFIX) sets PREFIX_VERSION (1.2.3), PREFIX_DATE (YYYY-MM-DD, in
# UTC) and PREFIX_EPOCH (seconds), and stops with an error when any of them is missing.
# Run as a script, `cmake -DCHANGELOG=FILE -P Changelog.cmake` prints the three, one a line.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

function(morvane_read_changelog file prefix)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "${file}: no such file")
    endif()
    file(STRINGS "${file}" lines LIMIT_COUNT 200)
    list(LENGTH lines count)
    if(count EQUAL 0)
        message(FATAL_ERROR "${file}: empty")
    endif()
    list(GET lines 0 header)
    # A native package's version: no Debian revision, no epoch.
    if(NOT header MATCHES "^morvane \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) [a-z0-9-]+; urgency=[a-z]+$")
        message(FATAL_ERROR "${file}: the first line is not \"morvane (X.Y.Z) DIST; urgency=U\": ${header}")
    endif()
    set(version ${CMAKE_MATCH_1})

    # The entry's trailer, before any later entry begins.
    set(stamp "")
    list(SUBLIST lines 1 -1 rest)
    foreach(line IN LISTS rest)
        if(line MATCHES "^ -- [^ ].* <[^>]+>  (.*)$")
            set(stamp ${CMAKE_MATCH_1})
            break()
        elseif(line MATCHES "^[^ ]")
            break()
        endif()
    endforeach()
    set(rfc2822 "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9][0-9]? [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [+-][0-9][0-9][0-9][0-9]$")
    if(NOT stamp MATCHES "${rfc2822}")
        message(FATAL_ERROR "${file}: the newest entry has no \" -- NAME <ADDRESS>  DATE\" line with an RFC 2822 date (${stamp})")
    endif()
    execute_process(COMMAND date -u -d "${stamp}" "+%F %s"
                    OUTPUT_VARIABLE parsed ERROR_VARIABLE error RESULT_VARIABLE status
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT parsed MATCHES "^([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]) ([0-9]+)$")
        message(FATAL_ERROR "${file}: cannot read the date \"${stamp}\": ${error}")
    endif()
    set(${prefix}_VERSION ${version} PARENT_SCOPE)
    set(${prefix}_DATE ${CMAKE_MATCH_1} PARENT_SCOPE)
    set(${prefix}_EPOCH ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    morvane_read_changelog("${CHANGELOG}" release)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo
                    "${release_VERSION}\n${release_DATE}\n${release_EPOCH}")
endif()
