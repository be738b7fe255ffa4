#include "ui/GuiMain.h"

#include <QApplication>

int RunGui(int argc, char** argv, const CCommandLine& commandLine, CSettings& settings,
           const CSettingsLocation& location) {
    (void)commandLine;
    (void)settings;
    (void)location;
    QApplication app(argc, argv);
    return 0;
}
