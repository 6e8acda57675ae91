# ccache, when installed, caches compiles across clones and build folders: paths are hashed relative to
# the checkout and the working directory is left out of the hash, so a fresh clone in another folder
# (what CI does on a machine that built before) hits what an earlier build of the same sources left.
# Users of the precompiled header are keyed by its location-free checksum file (PrecompiledHeaders.cmake).
# The settings travel in the launcher, so every way of building (scripts, IDE, plain ninja) shares them.
option(GUEST_SCREEN_CCACHE "Compile through ccache when it is installed" ON)
find_program(GUEST_SCREEN_CCACHE_PROGRAM ccache)
if(GUEST_SCREEN_CCACHE AND GUEST_SCREEN_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,pch_external_checksum
      ${GUEST_SCREEN_CCACHE_PROGRAM})
endif()
