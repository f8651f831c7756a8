# The layer order (cmake/Layers.txt, also read by scripts/check-layers): each line names a
# folder below Source/ and the target that owns it, lowest layer first.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/Layers.txt" gf_layer_lines REGEX "^[^#]")
set(GF_LAYER_FOLDERS)
set(GF_LAYER_TARGETS)
foreach(line IN LISTS gf_layer_lines)
  if(line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)")
    list(APPEND GF_LAYER_FOLDERS "${CMAKE_MATCH_1}")
    list(APPEND GF_LAYER_TARGETS "${CMAKE_MATCH_2}")
  endif()
endforeach()

# The rank of a target in the order, or -1 for a target that is not a layer (a package).
# "GfPlatform*" stands for every platform layer of its own folder (GfPlatformWindow, ...).
function(gf_layer_rank out target)
  set(rank -1)
  list(LENGTH GF_LAYER_TARGETS count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET GF_LAYER_TARGETS ${i} listed)
    if(listed STREQUAL target OR (listed MATCHES "\\*$" AND NOT target STREQUAL "GfPlatform"
                                  AND target MATCHES "^GfPlatform[A-Za-z0-9]+$"))
      set(rank ${i})
      break()
    endif()
  endforeach()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# One library per engine subsystem: every .cpp below the subsystem's folder, except those in a
# subfolder that is another target's folder (Physics/VEK inside Physics, each platform layer's
# folder inside Platform). Headers are included relative to Source/ ("Utilities/HashString.h").
# The target must be the folder's owner in the order, and may depend only on layers below it.
function(gf_subsystem name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  set(own_index -1)
  list(LENGTH GF_LAYER_FOLDERS count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET GF_LAYER_FOLDERS ${i} folder)
    list(GET GF_LAYER_TARGETS ${i} owner)
    string(REPLACE "*" "" owner_prefix "${owner}")
    if(folder STREQUAL dir AND owner STREQUAL name)
      set(own_index ${i})
    elseif(folder MATCHES "^(.*)/\\*$")
      # Variables expand before a condition is evaluated: match the base in a second step.
      set(base "${CMAKE_MATCH_1}")
      get_filename_component(leaf "${dir}" NAME)
      if(dir STREQUAL "${base}/${leaf}" AND name STREQUAL "${owner_prefix}${leaf}")
        set(own_index ${i})
      endif()
    endif()
  endforeach()
  if(own_index LESS 0)
    message(FATAL_ERROR "gf_subsystem(${name} ${dir}): Source/${dir} with target ${name} has no line in cmake/Layers.txt")
  endif()
  foreach(dep IN LISTS ARG_DEPS ARG_PRIVATE_DEPS)
    gf_layer_rank(dep_rank ${dep})
    if(dep_rank GREATER own_index)
      message(FATAL_ERROR "gf_subsystem(${name}): ${dep} is above ${name} in cmake/Layers.txt")
    endif()
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Source/${dir}/*.cpp")
  foreach(folder IN LISTS GF_LAYER_FOLDERS)
    if(folder STREQUAL "${dir}/*")
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/Source/${dir}/[^/]+/")
    elseif(folder MATCHES "^${dir}/")
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/Source/${folder}/")
    endif()
  endforeach()
  if(NOT sources)
    # A subsystem with no code yet still exists as a target, so that the layers above it link in
    # the documented order.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/Source)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/Source)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# One GoogleTest executable per subsystem: every .cpp in Tests/<dir>/ and its subfolders. A nested
# suite folder (Physics/VEK, the tests of the library inside Physics) gives TestPhysicsVEK, label PhysicsVEK.
function(gf_test_suite dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Tests/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "" name "${dir}")
  set(exe Test${name})
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE GfTestSupport ${ARG_LIBS})
  # Tests in subfolders include the suite's shared support by its bare name.
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/Tests/${dir})
  target_compile_definitions(${exe} PRIVATE GF_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/Tests/Fixtures")
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${name}
    DISCOVERY_TIMEOUT 60)
endfunction()

# One Google Benchmark executable per folder of Bench/. The test command runs each once with a
# minimal time (RUN_ARGS may narrow it further), so that a benchmark that crashes or asserts
# fails the suite; the figures themselves come from runs by hand.
function(gf_bench dir)
  cmake_parse_arguments(ARG "" "" "LIBS;RUN_ARGS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Bench/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "" name "${dir}")
  add_executable(Bench${name} ${sources})
  target_link_libraries(Bench${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  add_test(NAME Bench.${name}.RunsOnce
           COMMAND Bench${name} --benchmark_min_time=0.001 ${ARG_RUN_ARGS}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(Bench.${name}.RunsOnce PROPERTIES LABELS Bench TIMEOUT 120)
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
