// The window's tests run real widgets; without a display they use Qt's
// offscreen platform, so test discovery at build time works anywhere. The
// XDG folders point into a temporary folder before anything else.

#include <gtest/gtest.h>

#include <QApplication>

#include "support/XdgSandbox.h"

int main(int argc, char** argv) {
    CXdgSandbox sandbox;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
