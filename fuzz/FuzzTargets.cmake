# Fuzz targets built with the main tree. The scene reader's target needs the
# kernel and its plug-ins as the program loads them; the tests replay the
# seeds of each target that the built libraries serve through the
# standalone driver (the preference target needs Keystone's internals and
# stays with fuzz/run.sh, which does the long runs).
if(NOT ZN_BUILD_TESTS OR NOT TARGET Zinkraft3_Basics OR NOT TARGET ZnKernel_Basics)
  return()
endif()

set(ZN_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)
if(ZN_FUZZ_ENGINE STREQUAL "libfuzzer")
  set(zn_fuzz_driver "")
  set(zn_fuzz_link -fsanitize=fuzzer)
else()
  set(zn_fuzz_driver ${ZN_FUZZ_DIR}/StandaloneDriver.cpp)
  set(zn_fuzz_link "")
endif()

function(zn_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ZN_FUZZ_DIR}/${name}.cpp ${ARG_SOURCES} ${zn_fuzz_driver})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE ${zn_fuzz_link})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

set(ZN_KERNEL_BASICS_DIR ${PROJECT_SOURCE_DIR}/Plugins/ZnKernel_Basics/src)
zn_add_fuzz_target(SceneFuzzer LIBS ZnKernel Lumen pxw ZnMaths Keystone ZnTestKitGL)
target_compile_definitions(SceneFuzzer PRIVATE ZN_FUZZ_BIN_DIR="${ZN_BIN_DIR}"
                           ZN_FUZZ_MEDIA_DIR="${ZN_FUZZ_DIR}/seeds/SceneMedia")
# It loads the plug-ins that the program loads, and reads the new-scene template.
add_dependencies(SceneFuzzer ZnKernel_Basics Zinkraft3_Basics Lumen_Basics Lumen_Images Zinkraft3_Untitled)

zn_add_fuzz_target(ObjFuzzer SOURCES ${ZN_KERNEL_BASICS_DIR}/internal/ObjLineReader.cpp
                   ${ZN_KERNEL_BASICS_DIR}/internal/ObjParser.cpp ${ZN_KERNEL_BASICS_DIR}/internal/ObjGroupBuilder.cpp)
zn_add_fuzz_target(WaveFuzzer SOURCES ${ZN_KERNEL_BASICS_DIR}/internal/RiffWaveReader.cpp)
zn_add_fuzz_target(NodeTextFuzzer SOURCES ${PROJECT_SOURCE_DIR}/Keystone/tests/StandardTypeTable.cpp LIBS Keystone)
target_include_directories(NodeTextFuzzer PRIVATE ${PROJECT_SOURCE_DIR}/Keystone/tests)
target_include_directories(ObjFuzzer PRIVATE ${ZN_KERNEL_BASICS_DIR})
target_include_directories(WaveFuzzer PRIVATE ${ZN_KERNEL_BASICS_DIR})

# The scene reader's seeds: the golden scene files of the tests, the
# new-scene template and the hand-written ones.
file(GLOB ZN_SCENE_SEEDS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/tests/data/*.zn2
     ${PROJECT_SOURCE_DIR}/Plugins/*/tests/data/*.zn2)
set(ZN_SCENE_SEEDS ${ZN_SCENE_SEEDS} ${ZN_UI_DIR}/Untitled ${ZN_FUZZ_DIR}/seeds/SceneFuzzer)
add_test(NAME SceneFuzzer.Seeds COMMAND SceneFuzzer ${ZN_SCENE_SEEDS})
add_test(NAME ObjFuzzer.Seeds COMMAND ObjFuzzer ${ZN_FUZZ_DIR}/seeds/ObjFuzzer)
add_test(NAME WaveFuzzer.Seeds COMMAND WaveFuzzer ${ZN_FUZZ_DIR}/seeds/WaveFuzzer)
add_test(NAME NodeTextFuzzer.Seeds COMMAND NodeTextFuzzer ${ZN_FUZZ_DIR}/seeds/NodeTextFuzzer)
set(zn_fuzz_env "ZN_BIN_DIR=${ZN_BIN_DIR}")
if(ZN_SANITIZE)
  list(APPEND zn_fuzz_env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
set(zn_fuzz_tests SceneFuzzer.Seeds ObjFuzzer.Seeds WaveFuzzer.Seeds NodeTextFuzzer.Seeds)
set_tests_properties(${zn_fuzz_tests} PROPERTIES LABELS Fuzz ENVIRONMENT "${zn_fuzz_env}")
# The seeds name their media relative to the seed media folder; a crash
# leaves its input in the build folder.
set_tests_properties(${zn_fuzz_tests} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
