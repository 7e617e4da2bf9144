// The main of every test program: a QApplication on the offscreen platform.
#include "ui/Application.h"
#include "ui/ScriptedUi.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Inventory"));
    QApplication::setOrganizationName(QStringLiteral("Inventory"));
    ::testing::InitGoogleTest(&argc, argv);
    // A broken script of the user interface fails the running test.
    ui::ScriptedUi::setFailureReporter([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    const int result = RUN_ALL_TESTS();
    testsupport::releaseDatabases();
    return result;
}
