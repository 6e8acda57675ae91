# Writes the checksum file ccache reads in place of the compiled header (sloppiness
# pch_external_checksum). The compiled header itself holds the build folder's absolute paths, so two
# clones would never share a cache entry through it; the checksum instead covers what the header
# means: the compiler, its flags and the preprocessed text of the header, none of which names a folder.
#
# Run as a script: cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<pch source> -DHEADER=<header>
#   -DOUTPUT=<header>.gch.sum -DCOMPILER_ID=<id and version> -P PchChecksum.cmake
file(READ "${COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(command "")
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  if(file STREQUAL SOURCE)
    string(JSON command GET "${commands}" ${index} command)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "no compile command for ${SOURCE} in ${COMMANDS}")
endif()

# The header's own compile command, turned into a preprocessing run without output or input names.
separate_arguments(arguments UNIX_COMMAND "${command}")
set(preprocess "")
set(skip_next FALSE)
foreach(argument IN LISTS arguments)
  if(skip_next)
    set(skip_next FALSE)
  elseif(argument MATCHES "^-(o|c|x|include)$")
    set(skip_next TRUE)
  elseif(NOT argument STREQUAL SOURCE)
    list(APPEND preprocess "${argument}")
  endif()
endforeach()
list(APPEND preprocess -w -E -P -dD -x c++-header "${HEADER}")
execute_process(COMMAND ${preprocess} OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "preprocessing ${HEADER} failed: ${errors}")
endif()
# The flags without the folder-specific ones (the header path is the only one) join the text.
list(FILTER arguments EXCLUDE REGEX "^/|cmake_pch")
string(SHA256 checksum "${COMPILER_ID}\n${arguments}\n${text}")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL checksum)
  file(WRITE "${OUTPUT}" "${checksum}")
endif()
