#include <gtest/gtest.h>

#include <QApplication>

// Test programs for windows need an application object before their first widget. They run
// without a display unless QT_QPA_PLATFORM names one; test discovery runs them that way too.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
