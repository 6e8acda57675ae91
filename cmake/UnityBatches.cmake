# Batched compiles (a unity build): a library's sources compile a few at a time from one generated file
# that includes them, so the heavy headers every file starts with (Qt, QCoro, nlohmann/json) are parsed
# and their templates instantiated once per batch instead of once per file. Small batches keep the
# rebuild after a one-file change short.
#
# CMake's own UNITY_BUILD names the sources by absolute path, which would make the compile cache miss
# for every batch in another checkout; these batch files name them relative to themselves instead (see
# CompilerCache.cmake). The batched sources stay in the target, marked header-only, so automoc still
# scans them and IDEs still list them; a source that includes its own .moc file keeps working.
# Names at file scope (anonymous namespaces, static functions) must differ between the files of one
# library.
option(GUEST_SCREEN_UNITY "Compile each library's sources in batches (unity build)" ON)
set(GUEST_SCREEN_UNITY_BATCH 6 CACHE STRING "Number of sources compiled together in one batch")

# Batches the C++ sources of `target` that live in the source tree and, with GENERATED_MATCHING, the
# generated sources whose path matches that regular expression.
function(gs_unity_batches target)
  cmake_parse_arguments(ARG "" "GENERATED_MATCHING;NAME" "" ${ARGN})
  if(NOT GUEST_SCREEN_UNITY)
    return()
  endif()
  if(NOT ARG_NAME)
    set(ARG_NAME sources)
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batch_dir ${binary_dir}/unity/${target})
  set(picked "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      if(EXISTS ${source_dir}/${source})
        set(source ${source_dir}/${source})
      else()
        set(source ${binary_dir}/${source})
      endif()
    endif()
    get_source_file_property(generated ${source} TARGET_DIRECTORY ${target} GENERATED)
    if(ARG_GENERATED_MATCHING)
      if(generated AND source MATCHES "${ARG_GENERATED_MATCHING}")
        list(APPEND picked ${source})
      endif()
    elseif(NOT generated AND source MATCHES "^${PROJECT_SOURCE_DIR}/")
      list(APPEND picked ${source})
    endif()
  endforeach()
  list(LENGTH picked count)
  if(count LESS 2)
    return()
  endif()

  set(index 0)
  set(batch 0)
  set(content "")
  foreach(source IN LISTS picked)
    file(RELATIVE_PATH relative ${batch_dir} ${source})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR index "${index} + 1")
    math(EXPR left "${count} - ${index}")
    math(EXPR in_batch "${index} % ${GUEST_SCREEN_UNITY_BATCH}")
    if(in_batch EQUAL 0 OR left EQUAL 0)
      set(batch_file ${batch_dir}/${ARG_NAME}_${batch}.cpp)
      # Rewritten only when the list changes, so a reconfigure recompiles nothing.
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "// Generated: compiles these sources together.\n${content}")
      target_sources(${target} PRIVATE ${batch_file})
      # GCC takes an included source for a header and would warn about every coroutine frame or class
      # there that holds a type of the file's anonymous namespace.
      set_source_files_properties(${batch_file} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON
        COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
      set(content "")
      math(EXPR batch "${batch} + 1")
    endif()
  endforeach()
  set_source_files_properties(${picked} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()
