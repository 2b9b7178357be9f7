# GMP for WebAssembly, as imported targets: gmp_wasm (libgmp, with gmp.h and gmpxx.h) and
# gmpxx_wasm (libgmpxx, gmpxx's stream operators). Debian ships no such build, so it is made
# from Debian's source package, which scripts/install-deps web fetches: generic C for no CPU in
# particular, static. It is built once for each source version, emscripten version and set of
# flags, into a prefix of its own under build/gmp-wasm/, which every later web build tree finds
# again; a build tree that links none of it builds none of it.
set(MORVANE_GMP_SOURCE ${PROJECT_SOURCE_DIR}/build/debian-source CACHE PATH
    "Where scripts/install-deps web puts Debian's GMP source package")
set(MORVANE_GMP_CACHE ${PROJECT_SOURCE_DIR}/build/gmp-wasm CACHE PATH
    "Where GMP for WebAssembly is built, a prefix for each version and set of flags")

set(gmpVersionFile ${MORVANE_GMP_SOURCE}/gmp.version)
if(NOT EXISTS ${gmpVersionFile})
    message(FATAL_ERROR "No GMP source in ${MORVANE_GMP_SOURCE}: run scripts/install-deps web")
endif()
file(STRINGS ${gmpVersionFile} gmpDebianVersion LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gmpVersionFile})
# Debian's 2:6.2.1+dfsg1-1.1 is GMP 6.2.1.
string(REGEX REPLACE "^([0-9]+:)?([0-9.]+).*$" "\\2" GMP_WASM_VERSION "${gmpDebianVersion}")

# -Os: against -O3, a module of GMP's base conversions is 27 % smaller (97 KB against 133 KB of
# wasm) and its base-3 conversion of a 100,000-digit number as fast, within the noise of 1-4 %.
set(GMP_WASM_CFLAGS -Os)
# The format of double, which configure cannot read from a wasm object, is wasm's; without it
# GMP takes the slow generic conversions of doubles. Limbs are 64 bits (long long), not long's
# 32: wasm computes in 64 bits, and a 100,000-digit number goes to base 3 and back 2.6 times as
# fast (14 ms against 37 ms to base 3 under node). GMP's functions that take a long still take
# 32 bits.
set(gmpConfigure --host=none --disable-assembly --enable-static --disable-shared --enable-cxx
    "gmp_cv_c_double_format=IEEE little endian" limb=longlong)
set(gmpScript ${CMAKE_CURRENT_SOURCE_DIR}/build-gmp.sh)
file(SHA256 ${gmpScript} gmpScriptHash)
string(SHA256 gmpKey
    "${gmpDebianVersion};${EMSCRIPTEN_VERSION};${GMP_WASM_CFLAGS};${gmpConfigure};${gmpScriptHash}")
string(SUBSTRING ${gmpKey} 0 16 gmpKey)
set(GMP_WASM_PREFIX ${MORVANE_GMP_CACHE}/${GMP_WASM_VERSION}-${gmpKey})

add_custom_command(
    OUTPUT ${GMP_WASM_PREFIX}/lib/libgmp.a ${GMP_WASM_PREFIX}/lib/libgmpxx.a
    COMMAND ${gmpScript} ${MORVANE_GMP_SOURCE}/gmp ${GMP_WASM_PREFIX} ${GMP_WASM_CFLAGS}
            ${gmpConfigure}
    COMMENT "GMP ${gmpDebianVersion} for WebAssembly, built once into ${GMP_WASM_PREFIX}"
    VERBATIM)
add_custom_target(gmp_wasm_build DEPENDS ${GMP_WASM_PREFIX}/lib/libgmp.a)

file(MAKE_DIRECTORY ${GMP_WASM_PREFIX}/include)  # named by the target before the build fills it
add_library(gmp_wasm STATIC IMPORTED GLOBAL)
set_target_properties(gmp_wasm PROPERTIES
    IMPORTED_LOCATION ${GMP_WASM_PREFIX}/lib/libgmp.a
    INTERFACE_INCLUDE_DIRECTORIES ${GMP_WASM_PREFIX}/include)
# GMP's numbers grow as far as memory lets them, so a module that links it grows its memory.
target_link_options(gmp_wasm INTERFACE -sALLOW_MEMORY_GROWTH=1)
add_dependencies(gmp_wasm gmp_wasm_build)
add_library(gmpxx_wasm STATIC IMPORTED GLOBAL)
set_target_properties(gmpxx_wasm PROPERTIES
    IMPORTED_LOCATION ${GMP_WASM_PREFIX}/lib/libgmpxx.a
    INTERFACE_LINK_LIBRARIES gmp_wasm)

# GMP's licences, from the same source package, for the pages that ship it to list.
set(GMP_WASM_LICENCES ${CMAKE_BINARY_DIR}/licences/gmp)
foreach(licence COPYING.LESSERv3 COPYINGv2 COPYINGv3)
    configure_file(${MORVANE_GMP_SOURCE}/gmp/${licence} ${GMP_WASM_LICENCES}/${licence} COPYONLY)
endforeach()
configure_file(${MORVANE_GMP_SOURCE}/gmp/debian/copyright ${GMP_WASM_LICENCES}/copyright COPYONLY)
