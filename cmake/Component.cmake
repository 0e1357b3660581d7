# Shared settings of every target, and the helper that declares a component.
#
# A component `wq_x` has its sources in `wq_x/src` and its tests in `wq_x/tests`.
# Its headers are included as "wq_x/name.h": the build tree holds, per component,
# a folder with one link `wq_x` -> `wq_x/src`, and only that folder is put on the
# include path of the component and of those that link it. A component therefore
# cannot include a header of a component it does not link.

function(wq_compile_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough -Wno-missing-field-initializers
    # Fused multiply-add changes results between builds; the simulation must not see it.
    -ffp-contract=off)
  if(WQ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(WQ_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${WQ_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${WQ_SANITIZE})
  endif()
endfunction()

# wq_component(NAME DEPS ... PRIVATE_DEPS ...): the library NAME from every .cpp
# under NAME/src (sources are found by the build; no list to keep), and, when
# NAME/tests holds .cpp files, one GoogleTest binary NAME_tests registered with
# CTest (TEST_DEPS: what the tests link besides the library). Nothing is created
# while src/ holds no source.
function(wq_component name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set(inc "${CMAKE_BINARY_DIR}/include/${name}")
  file(MAKE_DIRECTORY "${inc}")
  if(NOT EXISTS "${inc}/${name}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/src" "${inc}/${name}" SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC "${inc}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  wq_compile_options(${name})

  if(NOT WQ_TESTS)
    return()
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    WQ_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    WQ_BUILD_DIR="${CMAKE_BINARY_DIR}")
  wq_compile_options(${name}_tests)
  # Suites whose name ends in "Slow" wait out real time limits: they carry the
  # label slow, so that `ctest -LE slow` can leave them out of a quick run.
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-*Slow.*"
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "*Slow.*"
    PROPERTIES LABELS slow ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
