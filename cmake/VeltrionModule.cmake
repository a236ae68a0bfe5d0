# One static library per subsystem folder, plus one test executable for the
# folder's tests/ sub-folder. Sources are globbed so that adding a class pair
# needs no CMake edit; CONFIGURE_DEPENDS re-globs on every build.
#
#   veltrion_module(<name> DIR <folder> [DEPENDS <targets>...]
#                   [TEST_DEPENDS <targets>...] [GUI_TESTS] [NEEDS_SERVER])
#
# creates vt_<name> and, if <folder>/tests has sources, test_<name>.

set(VELTRION_WARNINGS -Wall -Wextra -Wpedantic)

function(veltrion_module name)
  cmake_parse_arguments(M "GUI_TESTS;NEEDS_SERVER" "DIR" "DEPENDS;TEST_DEPENDS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${M_DIR}/*.cpp ${M_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(vt_${name} STATIC ${srcs})
    target_include_directories(vt_${name} PUBLIC ${M_DIR})
    target_compile_options(vt_${name} PRIVATE ${VELTRION_WARNINGS})
    target_link_libraries(vt_${name} PUBLIC ${M_DEPENDS})
  else()
    # A subsystem whose classes have not landed yet.
    add_library(vt_${name} INTERFACE)
    target_include_directories(vt_${name} INTERFACE ${M_DIR})
    target_link_libraries(vt_${name} INTERFACE ${M_DEPENDS})
  endif()

  if(VELTRION_BUILD_TESTS)
    file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${M_DIR}/tests/*.cpp ${M_DIR}/tests/*.h
                                              ${M_DIR}/*/tests/*.cpp ${M_DIR}/*/tests/*.h)
    if(tsrcs)
      add_executable(test_${name} ${tsrcs})
      target_compile_options(test_${name} PRIVATE ${VELTRION_WARNINGS})
      if(M_GUI_TESTS)
        set(main vt_testmain_gui)
      else()
        set(main vt_testmain_core)
      endif()
      target_link_libraries(test_${name} PRIVATE vt_${name} ${M_TEST_DEPENDS} ${main}
                            vt_testsupport GTest::gtest GTest::gmock Qt6::Test)
      if(M_NEEDS_SERVER)
        add_dependencies(test_${name} veltriond)
      endif()
      # Windows of tests running side by side on one display would take the
      # keyboard focus and the pointer from each other: GUI tests run one at a time.
      set(lock)
      if(M_GUI_TESTS)
        set(lock RESOURCE_LOCK display)
      endif()
      # Discovery runs at test time, under the same display as the tests.
      gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
                           DISCOVERY_TIMEOUT 60
                           PROPERTIES TIMEOUT 300 ${lock})
    endif()
  endif()
endfunction()
