// The main of the core, application and end-to-end tests: the XDG folders
// point into a temporary folder before any test runs.

#include <gtest/gtest.h>

#include "support/XdgSandbox.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    CXdgSandbox sandbox;
    return RUN_ALL_TESTS();
}
