// The program: one modal dialog on the master module library bound at load time.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dialog/base/MasterContext.h"
#include "master/HalbrikLibrary.h"
#include "qtui/QtMasterToolDialog.h"

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt aborts with a trace when it finds no display; say plainly what to do instead.
bool HasDisplayFor(std::string_view platform) {
    if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland")) return true;
    return !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
}

}  // namespace

class CMasterToolApp {
public:
    int InitInstance(int argc, char** argv) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Orvandel"));
        QApplication::setApplicationVersion(QStringLiteral(ORVANDEL_VERSION));
        HalbrikLibrary library;
        QtMasterToolDialog dialog(library, masterContext);
        dialog.show();
        dialog.activateWindow();
        dialog.exec();
        return 0;
    }
};

int main(int argc, char** argv) {
    if (!HasDisplayFor(Env("QT_QPA_PLATFORM"))) {
        const char* self = argc > 0 ? argv[0] : "orvandel";
        std::fprintf(stderr,
                     "orvandel: no display to show the dialog on; run it under Xvfb (xvfb-run -a %s) "
                     "or offscreen (QT_QPA_PLATFORM=offscreen %s)\n",
                     self, self);
        return 1;
    }
    CMasterToolApp app;
    return app.InitInstance(argc, argv);
}
