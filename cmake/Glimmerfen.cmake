# One library per engine subsystem: every .cpp below the subsystem's folder belongs to it.
# Headers are included relative to Source/ ("Utilities/HashString.h").
function(gf_subsystem name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Source/${dir}/*.cpp")
  # A subfolder with a CMakeLists.txt of its own is a target of its own (a platform layer).
  file(GLOB_RECURSE own_lists "${CMAKE_SOURCE_DIR}/Source/${dir}/*/CMakeLists.txt")
  foreach(own ${own_lists})
    get_filename_component(own_dir "${own}" DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${own_dir}/")
  endforeach()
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

# One GoogleTest executable per subsystem: every .cpp in Tests/<dir>/ and, for a subsystem laid
# out in folders by concern (GraphicsSystem), in its subfolders.
function(gf_test_suite dir)
  cmake_parse_arguments(ARG "RECURSE" "" "LIBS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Tests/${dir}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Tests/${dir}/*.cpp")
  endif()
  if(NOT sources)
    return()
  endif()
  set(exe Test${dir})
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE GfTestSupport ${ARG_LIBS})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/Tests/${dir})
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
