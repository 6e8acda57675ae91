# Precompiled headers: the heavy third-party headers (Qt's core types, QCoro, nlohmann/json, Boost's
# multiprecision integers) are parsed once per build folder instead of once per source file. One donor
# target compiles them with the flags of the core layer; every library above the log layer, every
# test and benchmark reuses its compiled header. GCC uses a compiled header only where the macros it
# depends on are defined alike (the Qt module macros of Core, Gui, Network): targets that lack one of
# those modules (the log layer) compile without it. -Winvalid-pch shows a header that no longer fits;
# it stays a warning, since the compiler then falls back to the plain headers and the build is right.
option(GUEST_SCREEN_PCH "Use precompiled headers for the heavy third-party headers" ON)

if(GUEST_SCREEN_PCH)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/gs_pch.cpp CONTENT "// Compiles the shared precompiled header.\n")
  add_library(gs_pch STATIC ${CMAKE_BINARY_DIR}/pch/gs_pch.cpp)
  target_link_libraries(gs_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Network QCoro6::Core QCoro6::Network
                                       Qt6Keychain::Qt6Keychain nlohmann_json::nlohmann_json Boost::headers)
  target_precompile_headers(gs_pch PRIVATE
    <algorithm> <chrono> <functional> <memory> <optional> <stdexcept> <string> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QObject> <QPointer> <QString>
    <QStringList> <QTimer> <QUrl> <QVariant>
    <QColor> <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>
    <QCoroTask> <QCoroTimer> <QCoroFuture> <QCoroNetworkReply>
    <nlohmann/json.hpp>
    <boost/multiprecision/cpp_int.hpp>)
  gs_set_warnings(gs_pch)
  set_target_properties(gs_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

  # The checksum ccache hashes instead of the compiled header (see PchChecksum.cmake); written before
  # any user of the header compiles, so even the first build of a fresh clone can hit the cache.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(pch_dir ${CMAKE_BINARY_DIR}/CMakeFiles/gs_pch.dir)
    add_custom_command(OUTPUT ${pch_dir}/cmake_pch.hxx.gch.sum
      COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json
              -DSOURCE=${pch_dir}/cmake_pch.hxx.cxx -DHEADER=${pch_dir}/cmake_pch.hxx
              -DOUTPUT=${pch_dir}/cmake_pch.hxx.gch.sum
              "-DCOMPILER_ID=${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}"
              -P ${CMAKE_CURRENT_LIST_DIR}/PchChecksum.cmake
      DEPENDS ${pch_dir}/cmake_pch.hxx.gch ${CMAKE_CURRENT_LIST_DIR}/PchChecksum.cmake
      COMMENT "Checksum of the precompiled header for the compile cache"
      VERBATIM)
    add_custom_target(gs_pch_checksum DEPENDS ${pch_dir}/cmake_pch.hxx.gch.sum)
  endif()
endif()

# Lets `target` reuse the shared compiled header.
function(gs_use_pch target)
  if(GUEST_SCREEN_PCH)
    target_precompile_headers(${target} REUSE_FROM gs_pch)
    if(TARGET gs_pch_checksum)
      add_dependencies(${target} gs_pch_checksum)
    endif()
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
    # A program's sources include their own moc output, so its automoc file is empty: loading the
    # compiled header would be all its compile costs.
    get_target_property(type ${target} TYPE)
    get_target_property(binary_dir ${target} BINARY_DIR)
    if(type STREQUAL "EXECUTABLE")
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endif()
endfunction()
