# When the globbed file list of a target changes, Ninja does not re-run moc on
# its own (the new header is not among the recorded dependencies), so a new
# QObject header would link without its meta-object code. Dropping the moc
# step's timestamp makes the next build run it.
function(vlx_refresh_autogen_on_new_files target files)
  string(SHA1 digest "${files}")
  if(DEFINED VLX_FILES_DIGEST_${target} AND NOT VLX_FILES_DIGEST_${target} STREQUAL digest)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  set(VLX_FILES_DIGEST_${target} ${digest} CACHE INTERNAL "")
endfunction()

# vlx_add_area(<target> [UI] [EXCLUDE <subfolders>...] [DEPS <targets>...])
# Builds one app area as a static library from the sources of the calling
# folder, recursively. A service target takes every file outside the folder's
# "ui/" subfolder and must not link QtGui or QtWidgets; the UI target (flag UI)
# takes the "ui/" subfolder. EXCLUDE leaves out subfolders that are areas of
# their own. Sources are globbed so that adding a file needs no edit here;
# CONFIGURE_DEPENDS re-runs the glob on every build.
function(vlx_add_area target)
  cmake_parse_arguments(ARG "UI" "" "DEPS;EXCLUDE" ${ARGN})
  if(ARG_UI)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/ui/")
  endif()
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
  endforeach()
  add_library(${target} STATIC ${sources})
  vlx_refresh_autogen_on_new_files(${target} "${sources}")
  set_property(GLOBAL APPEND PROPERTY VLX_AREA_TARGETS ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC vlx_settings ${ARG_DEPS})
  target_precompile_headers(${target} REUSE_FROM vlx_pch)
endfunction()

# vlx_add_test_area(<name> [GUI] [XVFB] [TIMEOUT <seconds per case>] LIBS <targets>...)
# One GoogleTest executable per test folder. CTest runs it in shards, each a
# share of its cases in one process (GoogleTest's own sharding, which deals
# the cases out in turn), so a run starts a few processes per folder instead of
# one per case, and a failing shard's output names the cases that failed. The
# shard count follows the number of cases the sources declare. XVFB (with GUI)
# runs each shard on a private X server, for widgets that draw with OpenGL.
# A case's limit is also the shard's COST: before CTest has timed a run (a
# clean clone) it starts the costliest tests first, so a long one is not left
# running alone at the end.
function(vlx_add_test_area name)
  cmake_parse_arguments(ARG "GUI;XVFB" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(exe vlx_tests_${name})
  add_executable(${exe} ${sources})
  vlx_refresh_autogen_on_new_files(${exe} "${sources}")
  if(ARG_GUI)
    target_link_libraries(${exe} PRIVATE vlx_test_main_gui)
  else()
    target_link_libraries(${exe} PRIVATE vlx_test_main_core)
  endif()
  target_link_libraries(${exe} PRIVATE vlx_test_support ${ARG_LIBS})
  target_precompile_headers(${exe} REUSE_FROM vlx_pch)

  set(cases 0)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} declared REGEX "^(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH declared count)
    math(EXPR cases "${cases} + ${count}")
  endforeach()
  math(EXPR shards "(${cases} + ${VLX_CASES_PER_SHARD} - 1) / ${VLX_CASES_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  # A shard may hold a case that runs up to its own limit, and its share of the rest.
  math(EXPR shard_timeout "${ARG_TIMEOUT} * 4")
  math(EXPR last "${shards} - 1")
  set(platform offscreen)
  set(command ${exe})
  if(ARG_XVFB)
    set(platform xcb)
    set(command bash ${PROJECT_SOURCE_DIR}/tests/support/run_under_xvfb.sh $<TARGET_FILE:${exe}>)
  endif()
  foreach(index RANGE ${last})
    set(test_name "${name}/${index}")
    add_test(NAME ${test_name} COMMAND ${command})
    set_tests_properties(${test_name} PROPERTIES
      TIMEOUT ${shard_timeout}
      COST ${ARG_TIMEOUT}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};QT_QPA_PLATFORM=${platform};VLX_TEST_HELPERS=$<TARGET_FILE_DIR:vlx_test_helper>")
  endforeach()
endfunction()
