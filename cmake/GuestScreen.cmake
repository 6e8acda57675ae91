# Build helpers shared by every folder: warnings, layer libraries, per-area child folders.
# Warnings for the project's own targets; third-party headers come in as system includes.
function(gs_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Winvalid-pch)
  if(GUEST_SCREEN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per layer of src/, compiled in batches once the folder has added all its sources
# (see UnityBatches.cmake). NO_PCH: the layer lacks the Qt modules of the shared precompiled header
# (see PrecompiledHeaders.cmake).
function(gs_add_layer name)
  cmake_parse_arguments(ARG "NO_PCH" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  gs_set_warnings(${name})
  if(NOT ARG_NO_PCH)
    gs_use_pch(${name})
  endif()
  # A deferred call expands its arguments when it runs: the name goes in as text now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL gs_unity_batches [[${name}]])")
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt (tests and benchmarks keep one
# folder per area).
function(gs_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
