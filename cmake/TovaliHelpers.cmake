# Each folder's library takes every source file in it, so that a new unit
# needs no edit of a CMakeLists.txt.
#
# Each library also has an include root of its own, in the build folder,
# holding only its own folders (as links to them): "engine/x.h" is found only
# by targets that link tovali_engine, directly or through another library. So
# a layer that includes a header of a layer it may not use (the engine one of
# the window, the marker shape one of the editor) fails to build.
function(tovali_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
  set(sources)
  set(units)
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    list(APPEND sources ${found} ${headers})
    list(APPEND units ${found})
    # Folders of main/ are named from there ("engine/x.h"), others from the
    # top ("launcher/x.h").
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/main ${dir})
    if(rel MATCHES "^\\.\\.")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    endif()
    get_filename_component(parent ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${root}/${rel} SYMBOLIC)
  endforeach()
  if(NOT units)
    # A folder whose units are still to come builds as an empty library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    set(sources ${empty})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# Test sources that some test target builds; the tests folder checks at its
# end that no source is left out (a file that matched no pattern would
# otherwise silently never run).
define_property(GLOBAL PROPERTY TOVALI_CLAIMED_TEST_SOURCES
  BRIEF_DOCS "Test sources that belong to a test target"
  FULL_DOCS "Checked at the end of tests/CMakeLists.txt against every .cpp file under tests/")

function(tovali_claim_test_sources)
  set_property(GLOBAL APPEND PROPERTY TOVALI_CLAIMED_TEST_SOURCES ${ARGN})
endfunction()

# One test executable from the files of a folder that match a pattern. Its
# files are claimed even when the executable is not built here (the core-only
# build has no widget tests).
function(tovali_test name)
  cmake_parse_arguments(ARG "GUI" "BUILD" "GLOBS;LINK" ${ARGN})
  set(sources)
  foreach(pattern IN LISTS ARG_GLOBS)
    file(GLOB found CONFIGURE_DEPENDS ${pattern})
    list(APPEND sources ${found})
  endforeach()
  tovali_claim_test_sources(${sources})
  if(NOT sources OR (DEFINED ARG_BUILD AND NOT ARG_BUILD))
    return()
  endif()
  if(ARG_GUI)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/gui_main.cpp)
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  if(NOT ARG_GUI)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # Discovery at test time, so no test binary runs during the build and the
  # GUI ones see the offscreen platform.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A probe that a layer cannot include what it may not use: the source, built
# against the given libraries only, must fail to compile because the header it
# names is not found. Each probe is a test that compiles its one file.
#
# ALLOWED names a library that may include the header: the same source built
# against it is the probe's control, a second test that must compile. Without
# it a probe would also pass when the header had been renamed or removed.
function(tovali_layer_probe name source header)
  cmake_parse_arguments(ARG "" "BUILD" "LINK;ALLOWED" ${ARGN})
  tovali_claim_test_sources(${source})
  if(DEFINED ARG_BUILD AND NOT ARG_BUILD)
    return()
  endif()
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  add_test(NAME layers.${name}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${name})
  # Passes only on the compiler's own complaint about that header, so that a
  # probe broken in another way does not pass for a kept layer.
  set_tests_properties(layers.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "${header}: No such file or directory"
    RESOURCE_LOCK build_tree)
  if(NOT ARG_ALLOWED)
    message(FATAL_ERROR "layer probe ${name} needs ALLOWED: the library whose build of it must compile")
  endif()
  # The core-only build has no Qt and no windows: the controls that need them
  # run in the full build.
  foreach(allowed IN LISTS ARG_ALLOWED)
    if(NOT TARGET ${allowed})
      return()
    endif()
  endforeach()
  add_library(${name}_control OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name}_control PRIVATE ${ARG_ALLOWED})
  set_target_properties(${name}_control PROPERTIES AUTOMOC OFF)
  add_test(NAME layers.${name}.control
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${name}_control)
  set_tests_properties(layers.${name}.control PROPERTIES RESOURCE_LOCK build_tree)
endfunction()
