# Shared build helpers: every module uses these, so flags and test wiring live in one place.

# vantrel_add_subfolders(): adds each direct subfolder that has a CMakeLists.txt (tools, bench, fuzz).
function(vantrel_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vantrel_module(NAME <target> [SHARED|STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Headers are included by their path from the repository root: #include "platform/system/Gbk.h".
function(vantrel_module)
  cmake_parse_arguments(M "SHARED;STATIC" "NAME" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(M_SHARED)
    add_library(${M_NAME} SHARED ${M_SOURCES})
  else()
    add_library(${M_NAME} STATIC ${M_SOURCES})
  endif()
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
endfunction()

# vantrel_test(NAME <exe> SOURCES ... LIBS ... [GUI] [TSAN]) — one GoogleTest executable per module.
# GUI tests get a QApplication on the offscreen platform; all tests get private XDG folders.
# TSAN marks thread tests: scripts/run-tsan.sh builds them (target tsan_tests) and runs them under
# ThreadSanitizer (label tsan).
function(vantrel_test)
  cmake_parse_arguments(T "GUI;TSAN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    set(main testkit_gui_main)
  else()
    set(main testkit_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ${main} GTest::gmock)
  set(label ${T_NAME})
  if(T_TSAN)
    set(label tsan)  # one label: a list would be split into separate property arguments
    add_dependencies(tsan_tests ${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${label})
endfunction()

# vantrel_test_run(NAME <test> TEST <exe> FILTER <gtest filter> ENVIRONMENT <VAR=value>...): some cases of a
# test executable run once more in another environment (a locale, a screen density), labelled as the executable.
function(vantrel_test_run)
  cmake_parse_arguments(R "" "NAME;TEST;FILTER" "ENVIRONMENT" ${ARGN})
  add_test(NAME ${R_NAME} COMMAND ${R_TEST} --gtest_filter=${R_FILTER})
  set_tests_properties(${R_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${R_ENVIRONMENT}" LABELS ${R_TEST})
endfunction()

# vantrel_fuzzer(NAME <name> SOURCES ... LIBS ...) — builds fuzz_<name>; corpus in fuzz/corpus/<name>/.
function(vantrel_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${F_NAME} ${F_SOURCES})
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers fuzz_${F_NAME})
endfunction()

# vantrel_bench(NAME <name> SOURCES ... LIBS ...)
function(vantrel_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  # A build of some folders only (VANTREL_ONLY) leaves out the benchmarks of the folders it does not build.
  foreach(lib IN LISTS B_LIBS)
    if(NOT lib MATCHES "::" AND NOT TARGET ${lib})
      message(STATUS "bench_${B_NAME} left out: ${lib} is not built")
      return()
    endif()
  endforeach()
  find_package(benchmark REQUIRED)
  add_executable(bench_${B_NAME} ${B_SOURCES})
  target_link_libraries(bench_${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark_main)
endfunction()

# $<LINK_LIBRARY:NO_AS_NEEDED,lib>: a shared library that is loaded for what its loading does (it offers a
# service), so the linker keeps it though no symbol of it is used.
set(CMAKE_LINK_LIBRARY_USING_NO_AS_NEEDED "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_NO_AS_NEEDED_SUPPORTED TRUE)
