# Build helpers shared by every deliverable: output layout, warnings, symbol
# visibility and the version note that every binary carries.

set(ZN_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(ZN_PLUGIN_DIR ${ZN_BIN_DIR}/Plugins)
set(ZN_UI_DIR ${ZN_BIN_DIR}/UI)
file(MAKE_DIRECTORY ${ZN_PLUGIN_DIR} ${ZN_UI_DIR})

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZN_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ZN_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

find_program(ZN_CCACHE ccache)
if(ZN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZN_CCACHE})
endif()

set(ZN_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# The libraries, plug-ins and the program stay optimised, with line tables
# only: a backtrace still names functions, files and lines, and the build
# writes and links far less debug information.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# Unity builds: each target's sources are compiled in batches, so that the
# headers they share are read once a batch rather than once a source (CI
# builds on 2 cores). -DZN_UNITY=OFF compiles every source alone.
option(ZN_UNITY "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${ZN_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)

# Xlib's headers define macros (Status, None, Bool) that break the sources
# batched after them: every source that reads them is compiled alone. Called
# once the whole tree is known.
function(zn_unity_keep_xlib_alone dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$")
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        if(EXISTS ${path})
          file(STRINGS ${path} xlib REGEX "^#include <(X11/|GL/glx)")
          if(xlib)
            set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    zn_unity_keep_xlib_alone(${subdir})
  endforeach()
endfunction()

# -DZN_SANITIZE=address,undefined builds every target (libraries, plug-ins,
# programs, tests, benchmarks) with those sanitizers. Undefined behaviour then
# stops the program, so that a test sees it as a failure.
set(ZN_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined (empty: none)")
if(ZN_SANITIZE)
  add_compile_options(-fsanitize=${ZN_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZN_SANITIZE})
  if(ZN_SANITIZE MATCHES "undefined")
    # The dynamic-type check needs the type information of every class a
    # test touches, and plug-ins keep theirs hidden inside the module.
    add_compile_options(-fno-sanitize-recover=undefined -fno-sanitize=vptr)
  endif()
endif()

# -DZN_FUZZ_ENGINE=libfuzzer (with clang, as fuzz/run.sh configures it)
# instruments every target for clang's libFuzzer, and the fuzz targets of the
# main tree link it; otherwise they link the standalone driver, with which
# the tests replay their seeds.
set(ZN_FUZZ_ENGINE "" CACHE STRING "libfuzzer, or empty for the standalone driver")
if(ZN_FUZZ_ENGINE STREQUAL "libfuzzer")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The version note: an ELF note "Zinkraft", type 1, holding the four parts
# of the product version as 32-bit numbers. It is read from the file without
# loading it.
set(ZN_VERSION_NOTE_SOURCE ${CMAKE_BINARY_DIR}/generated/ZnVersionNote.c)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ZnVersionNote.c.in ${ZN_VERSION_NOTE_SOURCE} @ONLY)

function(zn_target_common target)
  target_compile_options(${target} PRIVATE ${ZN_WARNINGS})
  target_sources(${target} PRIVATE ${ZN_VERSION_NOTE_SOURCE})
endfunction()

# Precompiled headers. The test programs' sources spend as long reading
# GoogleTest and Qt as compiling themselves. A few host targets each
# precompile one set of headers once, and every target of the same kind reuses
# it (same compile flags: executables with executables, libraries with
# libraries). The compiler cache still hits (see the sloppiness zn_build sets).
# Test programs are compiled for a quick build: -O1 and line tables only
# (failures and backtraces still name files and lines); the code under test
# keeps the build type's flags. Qt compiles its users with -fPIC: every test
# program does, so that all of them can share one precompiled header.
set(ZN_TEST_FLAGS -O1 -g1 -fPIC)
option(ZN_PCH "Precompile the headers that test programs and Qt libraries share" ON)
set(ZN_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
set(ZN_PCH_QT_HEADERS <QApplication> <QWidget> <QMainWindow> <QImage> <QPixmap> <QPainter>
    <QString> <QStringList> <QObject> <QPointer> <QTimer> <QMouseEvent> <QMenu> <QAction>
    <QComboBox> <QLineEdit> <QLabel> <QPushButton> <QMessageBox> <QDialog>)

# zn_pch_host(<host> EXECUTABLE|OBJECT LIBS ... HEADERS ...): a target that
# only makes the precompiled header (for C++ sources) that others reuse.
function(zn_pch_host host kind)
  if(NOT ZN_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  if(kind STREQUAL "EXECUTABLE")
    add_executable(${host} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp)
    target_compile_options(${host} PRIVATE ${ZN_TEST_FLAGS})
  else()
    add_library(${host} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp)
  endif()
  target_link_libraries(${host} PRIVATE ${ARG_LIBS})
  # A batch of one would be compiled in place of the header's own source.
  set_target_properties(${host} PROPERTIES UNITY_BUILD OFF)
  set(headers ${ARG_HEADERS})
  list(TRANSFORM headers REPLACE "^<(.+)>$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# zn_precompile(<target> <host>): the target's sources start with the host's headers.
function(zn_precompile target host)
  if(ZN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${host})
    # The version note is C: it reads no header, and joins no batch.
    set_source_files_properties(${ZN_VERSION_NOTE_SOURCE} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# zn_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library in bin/, found by its users through an $ORIGIN run path.
function(zn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  zn_target_common(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_BUILD)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()

# zn_add_plugin(<name> SOURCES ... [LIBS ...]): a plug-in "<name>.znx" in bin/Plugins/,
# its sources including each other from its src/ folder.
function(zn_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  zn_target_common(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".znx"
    LIBRARY_OUTPUT_DIRECTORY ${ZN_PLUGIN_DIR}
    BUILD_RPATH "$ORIGIN/.." INSTALL_RPATH "$ORIGIN/..")
endfunction()

# zn_add_program(<name> SOURCES ... [LIBS ...]): a program in bin/.
function(zn_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zn_target_common(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()

# zn_add_tests(<name> SOURCES ... [LIBS ...] [DISPLAY] [SERIAL]
#              [SERIAL_CASES <regex>]): a GoogleTest program under tests/, its
# cases registered with CTest. DISPLAY marks tests that need an X display (the
# test script runs CTest under xvfb-run). SERIAL runs each case alone, for
# tests that use what the whole display shares (pointer, keyboard focus, real
# input); SERIAL_CASES does so only for the cases whose "Suite.Case" name
# matches the whole regex, e.g. those that wait for the window's activation.
function(zn_add_tests name)
  if(NOT ZN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "DISPLAY;SERIAL" "SERIAL_CASES" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ZN_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/kit/SanitizerDefaults.cpp)
  endif()
  # A fixture in an anonymous namespace is one source's own, also in a batch.
  target_compile_options(${name} PRIVATE ${ZN_WARNINGS} ${ZN_TEST_FLAGS} -Wno-subobject-linkage)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ZnTestKit GTest::gtest GTest::gmock GTest::gtest_main)
  # Programs that reach Qt's widgets (directly or through Trellis or the Qt
  # test kit) share the headers of Qt too.
  set(host ZnPchTests)
  foreach(lib Trellis ZnTestKitQt ZnTestKitUI Qt6::Widgets)
    if(lib IN_LIST ARG_LIBS)
      set(host ZnPchQtTests)
      break()
    endif()
  endforeach()
  zn_precompile(${name} ${host})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # gtest_discover_tests hands the properties on as one flat list, whatever
  # the escaping: a value holding a semicolon would split into further
  # property names (and RUN_SERIAL would be lost). So one label, the
  # program's name, and one variable; the test data are "data" in the working
  # folder, where TestPaths looks without ZN_TEST_DATA.
  # Test names begin with the program's name, so "ctest -R <name>" picks them.
  # A parameterised case keeps GoogleTest's own name: the printed value would
  # hold the bytes of a struct, pointers among them, and change between builds.
  # Under the sanitizers, leaks inside the system's GL driver, X and Qt are
  # suppressed (tests/lsan.supp); ours are reported.
  set(sanitize_env "")
  if(ZN_SANITIZE)
    set(sanitize_env ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}." NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests
    PROPERTIES LABELS ${name} ENVIRONMENT "ZN_BIN_DIR=${ZN_BIN_DIR}" RUN_SERIAL ${ARG_SERIAL} ${sanitize_env})
  if(ARG_SERIAL_CASES)
    # The cases are known only once CTest has listed them: a file included
    # after the list marks the matching ones.
    set(serial_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_serial.cmake")
    file(WRITE "${serial_file}"
      "foreach(test IN LISTS ${name}_TESTS)\n"
      "  if(test MATCHES [==[^${name}\\.(${ARG_SERIAL_CASES})$]==])\n"
      "    set_tests_properties(\"\${test}\" PROPERTIES RUN_SERIAL TRUE)\n"
      "  endif()\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${serial_file}")
  endif()
endfunction()

# zn_add_benchmark(<name> SOURCES ... [LIBS ...]): built, never run by the tests.
function(zn_add_benchmark name)
  if(NOT ZN_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
