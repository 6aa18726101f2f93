// Pens, fonts and widgets need one QApplication for the whole test program.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The build lists the tests without ctest's environment; no display is needed for that.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
