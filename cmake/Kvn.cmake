# Helpers shared by every deliverable's CMakeLists.txt.

# Unity builds. A target's sources are compiled in groups, one translation
# unit per group, so that the common headers are parsed once per group. A
# group never spans two folders: it holds up to KVN_UNITY_BATCH sources of
# one folder, in sorted order (the whole folder with 0). So a file added to a
# folder changes only that folder's groups, and a file-local name that
# clashes with another file's of the same folder shows up in the build of
# whoever added it. Sources that cannot share a group with others (overloads
# that become ambiguous beside another file's, a file that defines macros
# for itself) are named here, by file name so that an entry survives a move
# between folders; each compiles on its own. Prefer renaming a clashing
# file-local helper to adding a file here.
set(KVN_UNITY_SKIP
  CChartStack.cpp CDataPool.cpp CDataRecord.cpp DataRecordTest.cpp CFillStyle.cpp CFlagEventShape.cpp
  CFuzzyDateTime.cpp CPools.cpp CShadow.cpp CalendarNames.cpp ConnectorPropertiesTest.cpp
  DateFormat.cpp DateParse.cpp DateValuesTest.cpp DurationTest.cpp FileLayer.cpp FuzzyDateTest.cpp
  GenealogyLibrary.cpp GeometryTest.cpp HostileGeometryTest.cpp HtmlReportTest.cpp
  ImageFillTest.cpp ImagingGoldenTest.cpp LabelTemplate.cpp PaintCommandsTest.cpp
  PictureDecodingTest.cpp PngCodec.cpp Region.cpp SaveImageTest.cpp SzFuncParserTest.cpp
  VBitmap.cpp ValueJournalTest.cpp cEVENTProperties.cpp cEVENT_Text.cpp
)

# _kvn_unity_groups(<source>...): puts the sources (sorted) into unity
# groups of one folder each, and marks those named in KVN_UNITY_SKIP to
# build alone. The groups take effect in targets whose UNITY_BUILD_MODE is
# GROUP (kvn_unity_finish sets it for every target).
function(_kvn_unity_groups)
  set(folder "")
  set(count 0)
  set(chunk 0)
  foreach(src IN LISTS ARGN)
    get_filename_component(name ${src} NAME)
    get_filename_component(dir ${src} DIRECTORY)
    if(name IN_LIST KVN_UNITY_SKIP)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    if(NOT dir STREQUAL folder)
      set(folder ${dir})
      set(count 0)
      set(chunk 0)
    elseif(KVN_UNITY_BATCH GREATER 0 AND count GREATER_EQUAL KVN_UNITY_BATCH)
      math(EXPR chunk "${chunk} + 1")
      set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}_${chunk}" group)
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()

# kvn_unity_finish([<dir>]): puts every target made under <dir> (default:
# the project) into group mode, so that each compiles its grouped sources
# by group and every other source (single-file programs, skipped files) on
# its own. Called once at the end of the top-level CMakeLists.txt.
function(kvn_unity_finish)
  set(dir ${PROJECT_SOURCE_DIR})
  if(ARGC GREATER 0)
    set(dir ${ARGV0})
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      set_property(TARGET ${t} PROPERTY UNITY_BUILD_MODE GROUP)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kvn_unity_finish(${sub})
  endforeach()
endfunction()

# kvn_sources(<out-var> <dir>...): the .cpp files of the given folders
# (relative to the calling CMakeLists.txt). Sources are globbed per folder
# so that adding a file to a subsystem needs no build-file edit; CONFIGURE_DEPENDS
# re-runs the glob on every build.
function(kvn_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  list(SORT all)
  _kvn_unity_groups(${all})
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# _kvn_reaches(<out-var> <wanted> <targets>...): TRUE when one of the targets
# is <wanted> or links it, directly or through the libraries it links.
function(_kvn_reaches out wanted)
  set(queue ${ARGN})
  set(seen)
  while(queue)
    list(POP_FRONT queue t)
    if(t STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS libs ilibs)
      if(l AND NOT l MATCHES "-NOTFOUND$")
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# kvn_add_test_dir(<dir> LABEL <label> [LIBS <targets>...])
# Builds every .cpp of <dir> (relative to the calling CMakeLists.txt) into one
# GoogleTest executable named after its path (kvnlib/tests/model -> kvnlib_tests_model) and registers
# its suites with CTest under the label (one CTest test per suite,
# kvnlib_tests_model.SuiteName). The test's data folder is <dir>/data,
# passed in as KVN_TEST_DATA_DIR; each test gets a private scratch folder via
# KVN_TEST_TMP_DIR under the build tree. Every test executable links the
# test-support library (testsupport/); those that reach the foundations get
# the fixed locale, those that reach the core library its fixture too.
function(kvn_add_test_dir dir)
  cmake_parse_arguments(T "" "LABEL" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(SORT srcs)  # the unity batches must not depend on the file system's order
  if(NOT srcs)
    return()
  endif()
  _kvn_unity_groups(${srcs})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  string(REPLACE "/" "_" name "${rel}")
  add_executable(${name} ${srcs})
  set(support kvntestsupport)
  _kvn_reaches(with_foundation kvnfoundation ${T_LIBS})
  _kvn_reaches(with_kvnlib kvnlib ${T_LIBS})
  if(with_foundation)
    list(APPEND support kvntestsupport_dates)
  endif()
  if(with_kvnlib)
    list(APPEND support kvntestsupport_library)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${support} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    KVN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}/data"
    KVN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KVN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # One CTest test per test suite (cmake/GTestSuites.cmake), listed just
  # before the tests run; a suite's cases share one process, so its time
  # limit is a suite's, not a case's. Listing the tests of a sanitized program on a busy
  # machine can take far longer than a few seconds.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(EXECUTABLE [==[$<TARGET_FILE:${name}>]==])
set(TESTS_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(TARGET_NAME ${name})
set(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(LABELS ${T_LABEL})
set(ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;KVN_TEST_TMP_DIR=${PROJECT_BINARY_DIR}/test-tmp]==])
set(TIMEOUT 600)
set(DISCOVERY_TIMEOUT 120)
include([==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
