// Draws the dialog on the simulated master with node 1 added and its second RxPDO's detail shown,
// and saves it as a PNG: the picture in README.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>

#include "dialog/base/MasterContext.h"
#include "master/HalbrikLibrary.h"
#include "qtui/QtMasterToolDialog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvandel_screenshot out.png\n");
        return 2;
    }
    HalbrikLibrary library;
    QtMasterToolDialog dialog(library, masterContext);
    dialog.show();
    dialog.activateWindow();
    auto control = [&](const char* name) { return dialog.findChild<QWidget*>(QString::fromLatin1(name)); };
    qobject_cast<QPushButton*>(control("IDC_INIT_MASTER"))->click();
    qobject_cast<QPushButton*>(control("IDC_ADD_NODE"))->click();
    // Pick the second COB-ID as the operator would from the drop-down.
    auto* list = qobject_cast<QComboBox*>(control("IDC_PDO_LIST"));
    list->setCurrentIndex(1);
    Q_EMIT list->activated(1);
    qobject_cast<QLineEdit*>(control("IDC_ENTRY"))->setText(QStringLiteral("4"));
    qobject_cast<QLineEdit*>(control("IDC_ENTRY_DATA"))->setText(QStringLiteral("62000108"));
    QApplication::processEvents();
    const bool saved = dialog.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    dialog.close();
    return saved ? 0 : 1;
}
