// Entry point of the widget tests: one QApplication for the whole run, on the
// offscreen platform unless the caller chose another. The run has a runtime
// folder of its own, so the windows it creates (and the programs it starts)
// never meet the user's own main window or another run's; and a config
// folder of its own, so what Qt keeps of its file dialogs (the columns, the
// folders last visited) neither reaches the tests from an earlier run nor
// leaves them for the next.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir runtime;  // mode 0700
    if (runtime.isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QTemporaryDir config;
    if (config.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
