# Shows that the layering check fails where it must: each case writes a small
# tree with one file into a scratch folder, runs CheckLayers.cmake on it and
# compares the outcome and the message with what the case expects.
#   cmake -DCHECK=<CheckLayers.cmake> -DSCRATCH=<folder> "-DLAYERS=..." -P CheckLayersTest.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT CHECK OR NOT SCRATCH OR NOT LAYERS)
  message(FATAL_ERROR "CheckLayersTest: CHECK, SCRATCH and LAYERS are required")
endif()

# Cases: file | its include line | "pass" or the text the failure must show.
set(cases
  "kvnlib/model/Fine.cpp|#include \"kvnlib/styles/CPools.h\"|pass"
  "kvnlib/model/Own.cpp|#include \"kvnlib/model/EVENT_ARRAY.h\"|pass"
  "kvnlib/datafile/Top.cpp|#include \"kvnlib/charts/CGTimeLine.h\"|pass"
  "kvnlib/charts/Draw.cpp|#include \"Penrune/VectorQueue.h\"|pass"
  "kvnlib/model/System.cpp|#include <vector>|pass"
  "kvnlib/tests/model/Wide.cpp|#include \"kvnlib/charts/CGTimeLine.h\"|pass"
  "kvnlib/model/Up.cpp|#include \"kvnlib/charts/CGTimeLine.h\"|kvnlib/model/Up.cpp: kvnlib/model/ may not include \"kvnlib/charts/CGTimeLine.h\""
  "kvnlib/records/Up.h|  #  include \"kvnlib/model/BINDING_OBJ.h\"|kvnlib/records/Up.h: kvnlib/records/ may not include \"kvnlib/model/BINDING_OBJ.h\""
  "kvnlib/base/Up.cpp|#include \"kvnlib/themes/CTheme.h\"|kvnlib/base/Up.cpp: kvnlib/base/ may not include"
  "kvnlib/foundation/Up.cpp|#include \"Penrune/VectorQueue.h\"|kvnlib/foundation/Up.cpp: kvnlib/foundation/ may not include"
  "kvnlib/styles/Rel.cpp|#include \"../model/cEVENT.h\"|kvnlib/styles/Rel.cpp: include \"../model/cEVENT.h\" is not root-relative"
  "kvnlib/styles/Sneak.cpp|#include \"kvnlib/styles/../charts/CGTimeLine.h\"|kvnlib/styles/Sneak.cpp: include \"kvnlib/styles/../charts/CGTimeLine.h\" is not root-relative"
  "kvnlib/styles/Bare.cpp|#include \"CPools.h\"|kvnlib/styles/Bare.cpp: include \"CPools.h\" is not root-relative"
  "kvnlib/model/Tests.cpp|#include \"kvnlib/tests/model/EventFixture.h\"|kvnlib/model/Tests.cpp: kvnlib/model/ may not include"
  "kvnlib/views/New.cpp|#include <vector>|kvnlib/views/New.cpp: folder kvnlib/views/ has no place in the layer order"
  "kvnlib/base/Gui.h|#include <QString>|kvnlib/base/Gui.h: includes Qt header <QString>"
  "kvnlib/tests/model/Gui.cpp|#include <QtWidgets/QWidget>|kvnlib/tests/model/Gui.cpp: includes Qt header <QtWidgets/QWidget>"
  "Penrune/Gui.cpp|#include <QPainter>|Penrune/Gui.cpp: includes Qt header <QPainter>"
)

set(failures "")
set(index 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 line)
  list(GET parts 2 expect)
  math(EXPR index "${index} + 1")
  set(root "${SCRATCH}/case${index}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/${path}" "// case ${index}\n${line}\nint x;\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${root}" "-DLAYERS=${LAYERS}" -P "${CHECK}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(expect STREQUAL "pass")
    if(NOT result EQUAL 0)
      string(APPEND failures "case ${index} (${path}): should pass, failed:\n${text}\n")
    endif()
  else()
    string(FIND "${text}" "${expect}" at)
    if(result EQUAL 0)
      string(APPEND failures "case ${index} (${path}): should fail, passed\n")
    elseif(at LESS 0)
      string(APPEND failures "case ${index} (${path}): failed without naming \"${expect}\":\n${text}\n")
    endif()
  endif()
  file(REMOVE_RECURSE "${root}")
endforeach()

if(failures)
  message(FATAL_ERROR "CheckLayersTest:\n${failures}")
endif()
message(STATUS "CheckLayersTest: ${index} cases as expected")
