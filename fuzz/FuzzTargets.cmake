# Fuzz targets built with the main tree. The targets of the scene, version 1.0
# scene, resource file, model sheet and sketch readers need the kernel and its
# plug-ins as the program loads them, the palette's the program's own code; the
# tests replay the seeds of each target that the built libraries serve through
# the standalone driver (the preference target needs Keystone's internals and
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
# The kernel started with the program's plug-ins, the scene, resource and clip
# reads and the live lists' check, shared by the targets of the kernel's readers.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(ZnFuzzKernel STATIC ${ZN_FUZZ_DIR}/KernelFuzzing.cpp)
target_include_directories(ZnFuzzKernel PUBLIC ${ZN_FUZZ_DIR})
target_link_libraries(ZnFuzzKernel PUBLIC ZnKernel Lumen pxw ZnMaths Keystone ZnTestKitGL ZnTestKit Qt6::Widgets)
target_compile_definitions(ZnFuzzKernel PUBLIC ZN_FUZZ_BIN_DIR="${ZN_BIN_DIR}"
                           ZN_FUZZ_MEDIA_DIR="${ZN_FUZZ_DIR}/seeds/SceneMedia")
set(zn_program_plugins ZnKernel_Basics Zinkraft3_Basics Lumen_Basics Lumen_Images)

zn_add_fuzz_target(SceneFuzzer LIBS ZnFuzzKernel)
# It loads the plug-ins that the program loads, and reads the new-scene template.
add_dependencies(SceneFuzzer ${zn_program_plugins} Zinkraft3_Untitled)
zn_add_fuzz_target(Scene10Fuzzer LIBS ZnFuzzKernel)
add_dependencies(Scene10Fuzzer ${zn_program_plugins})
zn_add_fuzz_target(ResourceFileFuzzer LIBS ZnFuzzKernel Trellis)
add_dependencies(ResourceFileFuzzer ${zn_program_plugins})
zn_add_fuzz_target(SketchFuzzer LIBS ZnFuzzKernel)
add_dependencies(SketchFuzzer ${zn_program_plugins} Curves)
# These two drive the program's widgets and dialogs.
zn_add_fuzz_target(ModelSheetFuzzer LIBS ZnFuzzKernel Trellis ZnTestKitQt)
add_dependencies(ModelSheetFuzzer ${zn_program_plugins} Trellis_Basics)
zn_add_fuzz_target(PaletteFuzzer LIBS ZnFuzzKernel ZinkraftApp ZnTestKitQt)

zn_add_fuzz_target(ObjFuzzer SOURCES ${ZN_KERNEL_BASICS_DIR}/internal/ObjLineReader.cpp
                   ${ZN_KERNEL_BASICS_DIR}/internal/ObjParser.cpp ${ZN_KERNEL_BASICS_DIR}/internal/ObjGroupBuilder.cpp)
zn_add_fuzz_target(WaveFuzzer SOURCES ${ZN_KERNEL_BASICS_DIR}/internal/RiffWaveReader.cpp)
zn_add_fuzz_target(NodeTextFuzzer SOURCES ${PROJECT_SOURCE_DIR}/Keystone/tests/StandardTypeTable.cpp LIBS Keystone)
target_include_directories(NodeTextFuzzer PRIVATE ${PROJECT_SOURCE_DIR}/Keystone/tests)
target_include_directories(ObjFuzzer PRIVATE ${ZN_KERNEL_BASICS_DIR})
target_include_directories(WaveFuzzer PRIVATE ${ZN_KERNEL_BASICS_DIR})

# The seeds of each target: the tests' files of its kind, then those kept
# under seeds/<target>. The tests replay them; fuzz/run.sh starts its runs
# from the list written beside each target.
set(zn_seeds ${ZN_FUZZ_DIR}/seeds)
set(zn_fuzz_tests "")
function(zn_fuzz_seeds target)
  add_test(NAME ${target}.Seeds COMMAND ${target} ${ARGN})
  list(JOIN ARGN "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${target}.seeds "${lines}\n")
  set(zn_fuzz_tests ${zn_fuzz_tests} ${target}.Seeds PARENT_SCOPE)
endfunction()
# The scene reader's: the golden scene files, the new-scene template and the
# hand-written ones.
file(GLOB ZN_SCENE_SEEDS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/tests/data/*.zn2
     ${PROJECT_SOURCE_DIR}/Plugins/*/tests/data/*.zn2)
zn_fuzz_seeds(SceneFuzzer ${ZN_SCENE_SEEDS} ${ZN_UI_DIR}/Untitled ${zn_seeds}/SceneFuzzer)
zn_fuzz_seeds(Scene10Fuzzer ${PROJECT_SOURCE_DIR}/Plugins/Zinkraft3_Basics/tests/data/Scene10.zn2 ${zn_seeds}/Scene10Fuzzer)
zn_fuzz_seeds(ResourceFileFuzzer ${zn_seeds}/SceneFuzzer/clip.znr ${zn_seeds}/SceneFuzzer/node.znr
              ${zn_seeds}/ResourceFileFuzzer)
zn_fuzz_seeds(SketchFuzzer ${PROJECT_SOURCE_DIR}/Zinkraft/tests/data/SketchScene.zn2
              ${PROJECT_SOURCE_DIR}/Zinkraft/tests/data/SquareSketchScene.zn2
              ${PROJECT_SOURCE_DIR}/Plugins/Curves/tests/data/EmptySketch.txt ${zn_seeds}/SketchFuzzer)
zn_fuzz_seeds(ModelSheetFuzzer ${zn_seeds}/ModelSheetFuzzer)
zn_fuzz_seeds(PaletteFuzzer ${zn_seeds}/PaletteFuzzer)
# Their menus and dialogs take the display's pointer and keyboard.
set_tests_properties(ModelSheetFuzzer.Seeds PaletteFuzzer.Seeds PROPERTIES RUN_SERIAL TRUE)
zn_fuzz_seeds(ObjFuzzer ${zn_seeds}/ObjFuzzer)
zn_fuzz_seeds(WaveFuzzer ${zn_seeds}/WaveFuzzer)
zn_fuzz_seeds(NodeTextFuzzer ${zn_seeds}/NodeTextFuzzer)
set(zn_fuzz_env "ZN_BIN_DIR=${ZN_BIN_DIR}")
if(ZN_SANITIZE)
  list(APPEND zn_fuzz_env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
set_tests_properties(${zn_fuzz_tests} PROPERTIES LABELS Fuzz ENVIRONMENT "${zn_fuzz_env}")
# The seeds name their media relative to the seed media folder; a crash
# leaves its input in the build folder.
set_tests_properties(${zn_fuzz_tests} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
