# One library per engine subsystem: every .cpp below the subsystem's folder belongs to it.
# Headers are included relative to Source/ ("Utilities/HashString.h").
function(gf_subsystem name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Source/${dir}/*.cpp")
  if(NOT sources)
    # A subsystem whose issue has not landed yet still exists as a target, so that
    # the layers above it link in the documented order.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/Source)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/Source)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# One GoogleTest executable per subsystem: every .cpp in Tests/<dir>/.
function(gf_test_suite dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Tests/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(exe Test${dir})
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE GfTestSupport ${ARG_LIBS})
  target_compile_definitions(${exe} PRIVATE GF_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/Tests/Fixtures")
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${dir}
    DISCOVERY_TIMEOUT 60)
endfunction()

# One Google Benchmark executable per folder of Bench/.
function(gf_bench dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Bench/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(Bench${dir} ${sources})
  target_link_libraries(Bench${dir} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()

# A fuzz target: Tests/Fuzz/<name>Fuzz.cpp defines LLVMFuzzerTestOneInput. In the fuzz preset it
# becomes the libFuzzer program Fuzz<name>; in every other build the same file is linked to the
# replay main, and CTest runs it over Tests/Fuzz/Seeds/<name>/, every input kept in
# Tests/Fuzz/Crashes/<name>/, and the files ending in MATCH below the SEED_DIRS (relative to the
# source tree). SOURCES are further files the target compiles.
function(gf_fuzz_target name)
  cmake_parse_arguments(ARG "" "MATCH" "LIBS;SOURCES;SEED_DIRS" ${ARGN})
  set(entry "${CMAKE_SOURCE_DIR}/Tests/Fuzz/${name}Fuzz.cpp")
  list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/")
  if(GF_FUZZ)
    set(exe Fuzz${name})
    add_executable(${exe} ${entry} ${ARG_SOURCES})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  else()
    set(exe Replay${name})
    add_executable(${exe} ${entry} ${ARG_SOURCES} "${CMAKE_SOURCE_DIR}/Tests/Fuzz/Replay/ReplayMain.cpp")
    add_test(NAME Fuzz.${name}.Replay
             COMMAND ${exe} Tests/Fuzz/Seeds/${name} Tests/Fuzz/Crashes/${name} --match=${ARG_MATCH} ${ARG_SEED_DIRS}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(Fuzz.${name}.Replay PROPERTIES LABELS Fuzz)
  endif()
  target_link_libraries(${exe} PRIVATE GfFuzzSupport ${ARG_LIBS})
  # What scripts/fuzz copies into the corpus besides the seeds.
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz/${name}.seeds" "${ARG_MATCH}\n${ARG_SEED_DIRS}\n")
endfunction()
