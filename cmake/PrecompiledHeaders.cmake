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
endif()

# Lets `target` reuse the shared compiled header.
function(gs_use_pch target)
  if(GUEST_SCREEN_PCH)
    target_precompile_headers(${target} REUSE_FROM gs_pch)
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
  endif()
endfunction()
