# Compile flags chosen for build speed in the default build (RelWithDebInfo, what scripts/build, the
# tests and CI use).
#
# Debug information: full debug info (-g: variables, types, scopes) is about 30% of each compile's CPU
# time, and crash reports and backtraces need only what -g1 keeps: line tables and function names.
# GUEST_SCREEN_FULL_DEBUG_INFO=ON brings -g back for stepping through an optimised build; a Debug
# build always has full debug info.
option(GUEST_SCREEN_FULL_DEBUG_INFO "Full debug info (-g) in RelWithDebInfo builds instead of line tables and function names (-g1)" OFF)

if(NOT GUEST_SCREEN_FULL_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # A normal variable shadows the cached default in every folder of this project.
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endif()

# Test programs: their own sources (the test cases, not the layer libraries they link, which keep the
# build's optimisation) compile with -O1, about 15% less CPU time than -O2. -O1 still defines
# __OPTIMIZE__ like -O2, so they keep using the shared precompiled header.
option(GUEST_SCREEN_TESTS_O1 "Compile the test programs' own sources with -O1 in optimised builds" ON)

function(gs_test_compile_flags target)
  if(GUEST_SCREEN_TESTS_O1 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  endif()
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer for a separate checking build (see the design document);
# undefined behaviour stops the program, so a test that meets it fails.
option(GUEST_SCREEN_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(GUEST_SCREEN_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
