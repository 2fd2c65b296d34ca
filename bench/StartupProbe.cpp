// Opens the Orvandel dialog, or a bare QDialog of the same size and title, and says "frame" on
// stdout once the first frame has been painted; startup_bench times it. "--bare" gives the bare
// dialog the template's font with one line of text in it, so that both load the same font;
// "--bare-plain" leaves it in Qt's default font.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

#include "dialog/base/MasterContext.h"
#include "master/HalbrikLibrary.h"
#include "qtui/QtMasterToolDialog.h"

namespace {

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Report once this paint has gone out, then leave.
            QTimer::singleShot(0, [] {
                std::puts("frame");
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

std::unique_ptr<QDialog> BareDialog(bool templateFont) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QStringLiteral("Orvandel"));
    dialog->setFixedSize(428, 218);
    if (templateFont) {
        QFont::insertSubstitution(QString::fromUtf8("新細明體"), QStringLiteral("AR PL UMing TW"));
        QFont font(QString::fromUtf8("新細明體"));
        font.setPointSize(9);
        dialog->setFont(font);
        auto* label = new QLabel(QStringLiteral("Slot No."), dialog.get());
        label->setGeometry(24, 14, 39, 12);
    }
    return dialog;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    QApplication app(argc, argv);
    HalbrikLibrary library;
    std::unique_ptr<QDialog> dialog;
    if (std::strcmp(mode, "--bare") == 0) {
        dialog = BareDialog(true);
    } else if (std::strcmp(mode, "--bare-plain") == 0) {
        dialog = BareDialog(false);
    } else {
        dialog = std::make_unique<QtMasterToolDialog>(library, masterContext);
    }
    FirstFrame firstFrame;
    dialog->installEventFilter(&firstFrame);
    dialog->show();
    const int result = QApplication::exec();
    dialog.reset();
    return result;
}
