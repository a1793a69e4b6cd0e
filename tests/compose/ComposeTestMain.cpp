// The composition tests' entry: one QApplication on the offscreen platform for the whole binary.
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/PrivateRuntimeFolder.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    ordalux::testsupport::PrivateRuntimeFolder runtime;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
