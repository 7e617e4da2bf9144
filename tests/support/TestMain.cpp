// The main of every test program: a QApplication on the offscreen platform.
#include <QApplication>
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Inventory"));
    QApplication::setOrganizationName(QStringLiteral("Inventory"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    testsupport::releaseDatabases();
    return result;
}
