#pragma once

// Entry point of a test program: every run gets its own temporary per-user directories, so settings,
// credentials and log files never leak between runs or into the developer's home.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace testsupport {
inline QTemporaryDir& isolatedHome()
{
    static QTemporaryDir dir;
    return dir;
}

inline void isolateUserDirectories()
{
    const QString root = isolatedHome().path();
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
    qputenv("HOME", root.toUtf8());
    // No keychain service in tests: the credential store uses its protected file.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
} // namespace testsupport

#define GS_TEST_MAIN_WITH(AppType, TestObject)                                                               \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        testsupport::isolateUserDirectories();                                                               \
        AppType app(argc, argv);                                                                             \
        app.setOrganizationName(QStringLiteral("GuestScreen"));                                              \
        app.setApplicationName(QStringLiteral("guest-screen"));                                              \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

// Core-only tests.
#define GS_TEST_MAIN(TestObject) GS_TEST_MAIN_WITH(QCoreApplication, TestObject)
// Tests that need fonts, images or QML.
#define GS_GUI_TEST_MAIN(TestObject) GS_TEST_MAIN_WITH(QGuiApplication, TestObject)
