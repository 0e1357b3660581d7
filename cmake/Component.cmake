# Shared settings of every target, and the helper that declares a component.
#
# A component `wq_x` is the folder `wq_x`: its modules sit in it directly, its
# tests in `wq_x/tests`. Its headers are included by their path from the
# repository root, "wq_x/name.h": the build tree holds, per component, a folder
# with one link `wq_x` -> `<repo>/wq_x`, and only that folder is put on the
# include path of the component and of those that link it. A component therefore
# cannot include a header of a component it does not link.

# wq_link_folder(TARGET SCOPE PREFIX DIR): puts on TARGET's include path a folder
# of the build tree that holds one link, PREFIX -> DIR, so that TARGET includes
# the headers of DIR as "PREFIX/name.h" and nothing else of the tree.
function(wq_link_folder target scope prefix dir)
  string(REPLACE "/" "_" key "${prefix}")
  set(inc "${CMAKE_BINARY_DIR}/include/${key}")
  get_filename_component(parent "${inc}/${prefix}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(IS_SYMLINK "${inc}/${prefix}")
    file(READ_SYMLINK "${inc}/${prefix}" old)
    if(NOT old STREQUAL dir)
      file(REMOVE "${inc}/${prefix}")
    endif()
  endif()
  if(NOT EXISTS "${inc}/${prefix}")
    file(CREATE_LINK "${dir}" "${inc}/${prefix}" SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} "${inc}")
endfunction()

# Precompiled headers. Nearly all of a source's compile time goes to parsing
# and instantiating what it includes: the standard library, fmt and
# tl::expected, and in everything above the simulation the match record with
# the settings, orders and events it holds. These are precompiled once per set
# (WQ_PCH) and every target that reads the same set reuses that one file: a
# precompiled header of the match record is a quarter of a gigabyte, so one per
# target would fill the disk. Only headers that nearly every source of a target
# reads anyway go in, so a change to one of them rebuilds no more than it did
# before; the records of single subsystems stay out, so that a change to one
# rebuilds only its readers. A source must still include what it uses (an
# editor reading compile_flags.txt sees no precompiled header and shows what is
# missing; -DWQ_PCH=OFF builds without them).
option(WQ_PCH "Precompile the headers that every source reads" ON)
# The fuzz build compiles the libraries it instruments with sanitizer flags that
# a shared precompiled header is not made with (clang++ refuses such a header):
# it builds without them.
if(WQ_FUZZ AND WQ_PCH)
  message(STATUS "The fuzz build compiles without precompiled headers")
  set(WQ_PCH OFF)
endif()
set(WQ_PCH_STD
  <algorithm> <array> <bit> <chrono> <cmath> <deque> <filesystem> <functional> <limits> <map> <memory>
  <numbers> <optional> <set> <span> <string> <string_view> <tuple> <utility> <variant> <vector>
  <fmt/format.h> <tl/expected.hpp>)
# What the components above the simulation read through the match record.
set(WQ_PCH_SIM wq_base/json_codec.h wq_sim/game/match.h wq_sim/orders/orders.h wq_sim/setup/scenario.h)

# g++ 12 loses the system-header mark of libstdc++'s inlined string copies when
# they come from a precompiled header, and then reports its own memcpy as
# reading or writing out of bounds (the same source without the precompiled
# header is clean). These warnings are off where a precompiled header is used;
# -DWQ_PCH=OFF brings them back.
function(wq_pch_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread;-Wno-restrict>")
  endif()
endfunction()

# wq_pch(TARGET [TEST] [LIGHT] [OWN] [HEADERS h...]): TARGET's precompiled
# header: the standard set, project headers HEADERS (include paths), and for
# test code GoogleTest and GoogleMock (TEST, which also gives TARGET the flags of
# test code, see wq_test_code; LIGHT gives it those of the light libraries, see
# wq_light_code). The header is built once per set, by a target of its
# own (wq_pch_<set>) that holds only it and compiles with the flags every
# target shares, and reused from there; a target whose flags differ from the
# shared ones (another optimisation level) says OWN and builds its own.
function(wq_pch target)
  cmake_parse_arguments(ARG "TEST;LIGHT;OWN" "" "HEADERS" ${ARGN})
  if(ARG_TEST)
    wq_test_code(${target})
  elseif(ARG_LIGHT)
    wq_light_code(${target})
  endif()
  if(NOT WQ_PCH)
    return()
  endif()
  # The standard set at the light libraries' level serves the platform layer's
  # one batch alone: making it costs ten times what it saves there.
  if(ARG_LIGHT AND WQ_LIGHT_OPT AND NOT ARG_HEADERS AND NOT ARG_OWN)
    wq_pch_warnings(${target})
    return()
  endif()
  set(headers ${WQ_PCH_STD})
  set(libs tl::expected fmt::fmt)
  if(ARG_TEST)
    # The assertions' lighter expansion (see the header) comes after GoogleTest.
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h> "\"wq_base/testing/gtest_checks.h\"")
    list(APPEND libs GTest::gtest GTest::gmock)
  endif()
  foreach(h IN LISTS ARG_HEADERS)
    list(APPEND headers "\"${h}\"")
  endforeach()
  wq_pch_warnings(${target})
  if(ARG_OWN)
    target_precompile_headers(${target} PRIVATE ${headers})
    return()
  endif()

  if(NOT ARG_HEADERS)
    set(set_name std)
  elseif(ARG_HEADERS STREQUAL WQ_PCH_SIM)
    set(set_name sim)
  else()
    string(SHA1 digest "${ARG_HEADERS}")
    string(SUBSTRING "${digest}" 0 8 set_name)
  endif()
  if(ARG_TEST)
    string(APPEND set_name _tests)
  elseif(ARG_LIGHT AND WQ_LIGHT_OPT)
    string(APPEND set_name _light)
  endif()
  set(owner wq_pch_${set_name})
  if(NOT TARGET ${owner})
    # The owner compiles one empty source: the precompiled header is all it
    # makes. It sees the folders of the components whose headers it holds and
    # the outside libraries the set includes, with the shared flags and defines;
    # what a user adds on top (its own defines, its include path) does not reach
    # the headers of the set.
    set(src "${CMAKE_BINARY_DIR}/pch/${owner}.cpp")
    if(NOT EXISTS "${src}")
      file(WRITE "${src}" "// The precompiled header is all this target makes.\n")
    endif()
    add_library(${owner} OBJECT "${src}")
    target_link_libraries(${owner} PRIVATE ${libs})
    set(folders wq_base)
    foreach(h IN LISTS ARG_HEADERS)
      string(REGEX MATCH "^[^/]+" folder "${h}")
      list(APPEND folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    foreach(folder IN LISTS folders)
      wq_link_folder(${owner} PRIVATE ${folder} "${PROJECT_SOURCE_DIR}/${folder}")
    endforeach()
    wq_compile_options(${owner})
    wq_pch_warnings(${owner})
    if(ARG_TEST)
      wq_test_code(${owner})
    elseif(ARG_LIGHT)
      wq_light_code(${owner})
    endif()
    target_precompile_headers(${owner} PRIVATE ${headers})
    # The field check's plugin sees the functions of a precompiled header only
    # while the header is made, and that compile writes no object: one source
    # that reads the set's project headers as text holds what they touch.
    if(WQ_FIELD_CHECK AND ARG_HEADERS)
      set(fields_src "${CMAKE_BINARY_DIR}/pch/${owner}_fields.cpp")
      set(text "// What the project headers of the precompiled header touch, for the field check.\n")
      foreach(h IN LISTS ARG_HEADERS)
        string(APPEND text "#include \"${h}\"\n")
      endforeach()
      set(old_text "")
      if(EXISTS "${fields_src}")
        file(READ "${fields_src}" old_text)
      endif()
      if(NOT old_text STREQUAL text)
        file(WRITE "${fields_src}" "${text}")
      endif()
      target_sources(${owner} PRIVATE "${fields_src}")
      set_source_files_properties("${fields_src}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Unity builds. A component that says UNITY compiles its library's sources
# WQ_UNITY_BATCH at a time and its tests' WQ_UNITY_BATCH_TESTS at a time, each
# batch one translation unit: the headers that the precompiled header leaves
# out are read, and the templates every source uses instantiated, once per
# batch instead of once per source, and the inline functions they share are
# optimised once per batch: a clean release build costs an eighth less CPU with
# the libraries in batches of 32 than of 8, and its tests another 5 % with
# batches of 64 than of 32 (the largest batch then needs about 4 GB, with
# g++'s larger heap of the top-level CMakeLists.txt). The
# sources of such a component keep their file-local names (anonymous
# namespaces, static functions) unique within their target, which
# scripts/check_locals.py checks, and apart from the inline names of the
# target's own headers; otherwise a helper of one source would overload or
# clash with another's. -DWQ_UNITY=OFF compiles source by
# source. wq_unity(TARGET WANTED [TESTS] [BATCH n]): BATCH sets the library's
# batch size in place of WQ_UNITY_BATCH (a library of many small sources that
# read the same headers: the HUD, whose batches of 64 cost a fifth less than of
# 32; the simulation's larger batches gain nothing, their optimiser's work grows
# faster than the batch).
function(wq_unity target wanted)
  cmake_parse_arguments(ARG "TESTS" "BATCH" "" ${ARGN})
  set(batch ${WQ_UNITY_BATCH})
  if(ARG_TESTS)
    set(batch ${WQ_UNITY_BATCH_TESTS})
  elseif(ARG_BATCH AND WQ_UNITY_BATCH GREATER 0)
    set(batch ${ARG_BATCH})
  endif()
  if(wanted AND WQ_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    if(batch GREATER 0)
      # The sources are counted once the folder has added them all.
      cmake_language(EVAL CODE "cmake_language(DEFER CALL wq_unity_tail [[${target}]] ${batch})")
    endif()
  endif()
endfunction()

# wq_unity_tail(TARGET BATCH): a small last batch costs nearly what a whole
# one does (the headers, the templates every source instantiates), so when the
# other batches can take its sources and grow by a quarter at most, they do:
# the HUD's 195 test sources compile in three batches of 65, not three of 64
# and one of 3, and the window layer's 107 sources in three of 36.
function(wq_unity_tail target batch)
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.(cpp|cc|cxx)$")
      get_source_file_property(alone "${src}" SKIP_UNITY_BUILD_INCLUSION)
      if(NOT alone)
        math(EXPR count "${count} + 1")
      endif()
    endif()
  endforeach()
  math(EXPR full "${count} / ${batch}")
  math(EXPR rest "${count} % ${batch}")
  if(full GREATER 0 AND rest GREATER 0)
    math(EXPR size "(${count} + ${full} - 1) / ${full}")
    math(EXPR most "${batch} + ${batch} / 4")
    if(NOT size GREATER most)
      set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
    endif()
  endif()
endfunction()

# wq_extra_opt(TARGET FLAGS): FLAGS (one string, split as a shell splits it)
# after the build type's, for TARGET's C++ and C sources; nothing when empty.
function(wq_extra_opt target opt)
  if(opt)
    separate_arguments(flags UNIX_COMMAND "${opt}")
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX,C>:${flags}>")
  endif()
endfunction()

# wq_test_code(TARGET): TARGET is test code, compiled with WQ_TEST_OPT. wq_pch
# calls it for every target and precompiled header of a TEST set, so that a
# test target and the header it reuses are compiled alike.
function(wq_test_code target)
  wq_extra_opt(${target} "${WQ_TEST_OPT}")
endfunction()

# wq_light_code(TARGET): TARGET is one of the light libraries (or a fuzz
# target's driver), compiled with WQ_LIGHT_OPT; wq_pch calls it for every
# target and precompiled header of a LIGHT set.
function(wq_light_code target)
  wq_extra_opt(${target} "${WQ_LIGHT_OPT}")
endfunction()

function(wq_compile_options target)
  # C++ and C only: the assembler sources that embed data take none of them.
  set(lang "$<COMPILE_LANGUAGE:CXX,C>")
  target_compile_options(${target} PRIVATE
    "$<${lang}:-Wall;-Wextra;-Wshadow;-Wnon-virtual-dtor;-Wcast-align;-Woverloaded-virtual>"
    "$<${lang}:-Wimplicit-fallthrough;-Wno-missing-field-initializers>"
    # Fused multiply-add changes results between builds; the simulation must not see it.
    "$<${lang}:-ffp-contract=off>")
  if(WQ_WERROR)
    target_compile_options(${target} PRIVATE "$<${lang}:-Werror>")
  endif()
  if(WQ_SANITIZE)
    target_compile_options(${target} PRIVATE "$<${lang}:-fsanitize=${WQ_SANITIZE};-fno-omit-frame-pointer;-fno-sanitize-recover=all>")
    target_link_options(${target} PRIVATE -fsanitize=${WQ_SANITIZE})
  endif()
  # g++ refuses stb_image's SSE2 shifts in unoptimised builds (their counts
  # stop being constants); its plain paths decode the same pictures.
  if(WQ_SANITIZE OR WQ_REACH)
    target_compile_definitions(${target} PRIVATE STBI_NO_SIMD)
  endif()
endfunction()

# wq_component(NAME DEPS ... PRIVATE_DEPS ...): the library NAME from every .cpp
# under the component's folder but its tests/ and testing/ folders and folders
# whose name ends in _tests (sources are found by the build; no list to keep),
# and, when NAME/tests holds .cpp files, one GoogleTest binary NAME_tests
# registered with CTest (TEST_DEPS: what the tests link besides the library).
# Test support that the tests of other components share lives in NAME/testing:
# its headers are included as "NAME/testing/x.h"; when it holds .cpp files they
# make the library NAME_testing (TESTING_DEPS: what it links besides NAME and
# GoogleTest), which NAME's tests link and the tests of others name in TEST_DEPS.
# INCLUDE_AS names the include prefix when the folder is not a top-level folder
# named NAME (a tool's library: "tools/relay"); EXCLUDE lists sources of the
# folder that belong to other targets (a tool's main). Nothing is created while
# the folder holds no source. UNITY_BATCH: the library's batch size in place
# of WQ_UNITY_BATCH (see wq_unity); UNITY_BY_NAME: the batches take the
# sources in the order of their file names, across the folders. PCH lists the
# project headers that the component's precompiled header holds (see wq_pch). TEST_CODE: the library
# serves only tests (the test relay) and is compiled as test code when the
# tests are built. LIGHT: the library's work is light and it is compiled with
# WQ_LIGHT_OPT (see the top-level CMakeLists.txt).
function(wq_component name)
  cmake_parse_arguments(ARG "UNITY;UNITY_BY_NAME;TEST_CODE;LIGHT" "INCLUDE_AS;UNITY_BATCH" "DEPS;PRIVATE_DEPS;TEST_DEPS;TESTING_DEPS;EXCLUDE;PCH" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "^${dir}/(tests|testing|[^/]*_tests)/")
  foreach(x IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${dir}/${x}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  if(ARG_UNITY_BY_NAME)
    # The batches take the sources in the order of their file names, not of
    # their paths, so that the sources of one folder spread over the batches.
    set(named)
    foreach(src IN LISTS sources)
      get_filename_component(base "${src}" NAME)
      list(APPEND named "${base}|${src}")
    endforeach()
    list(SORT named)
    list(TRANSFORM named REPLACE "^[^|]*\\|" "")
    set(sources ${named})
  endif()
  add_library(${name} STATIC ${sources})
  set(prefix "${name}")
  if(ARG_INCLUDE_AS)
    set(prefix "${ARG_INCLUDE_AS}")
  endif()
  wq_link_folder(${name} PUBLIC "${prefix}" "${dir}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  wq_compile_options(${name})
  if(ARG_TEST_CODE AND WQ_TESTS)
    # The tests' precompiled header carries GoogleTest's settings with it.
    target_link_libraries(${name} PRIVATE GTest::gtest)
    wq_pch(${name} TEST HEADERS ${ARG_PCH})
  elseif(ARG_LIGHT)
    wq_pch(${name} LIGHT HEADERS ${ARG_PCH})
  else()
    wq_pch(${name} HEADERS ${ARG_PCH})
  endif()
  wq_unity(${name} ${ARG_UNITY} BATCH ${ARG_UNITY_BATCH})

  if(NOT WQ_TESTS)
    return()
  endif()
  set(testing_lib)
  file(GLOB_RECURSE testing CONFIGURE_DEPENDS "${dir}/testing/*.cpp")
  if(testing)
    add_library(${name}_testing STATIC ${testing})
    target_link_libraries(${name}_testing PUBLIC ${name} ${ARG_TESTING_DEPS} GTest::gtest)
    target_compile_definitions(${name}_testing PRIVATE WQ_BUILD_DIR="${CMAKE_BINARY_DIR}")
    wq_compile_options(${name}_testing)
    wq_pch(${name}_testing TEST HEADERS ${ARG_PCH})
    wq_unity(${name}_testing ${ARG_UNITY} TESTS)
    set(testing_lib ${name}_testing)
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  target_link_libraries(${name}_tests PRIVATE ${name} ${testing_lib} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    WQ_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    WQ_BUILD_DIR="${CMAKE_BINARY_DIR}")
  wq_compile_options(${name}_tests)
  wq_pch(${name}_tests TEST HEADERS ${ARG_PCH})
  wq_unity(${name}_tests ${ARG_UNITY} TESTS)
  wq_test_program(${name}_tests)
  wq_suite_tests(${name}_tests ENVIRONMENT SDL_VIDEODRIVER=offscreen)
endfunction()
