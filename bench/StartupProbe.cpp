// Opens the Orvandel dialog, or a bare QDialog of the same size and title, and says "frame" on
// stdout once the first frame has been painted; startup_bench times it. "--bare" gives the bare
// dialog the template's font and the same kinds and number of plain Qt widgets, with the same
// captions, items and places, read from the template's tables on disk; "--bare-plain" leaves it
// empty in Qt's default font.
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMultiHash>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dialog/base/MasterContext.h"
#include "qtui/DialogUnits.h"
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

QStringList Rows(const char* name) {
    QFile file(QStringLiteral(ORVANDEL_RES_DIR "/") + QString::fromLatin1(name));
    QStringList rows;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#')) rows.append(line);
    return rows;
}

void AddTemplateWidgets(QDialog& dialog, const DialogUnits& units) {
    QMultiHash<QString, QString> items;
    for (const QString& row : Rows("IDD_MAIN_items.tsv")) items.insert(row.section(u'\t', 0, 0), row.section(u'\t', 1));
    for (const QString& row : Rows("IDD_MAIN.tsv")) {
        const QStringList f = row.split(u'\t');
        if (f.size() < 8 || f[0] == u"dialog") continue;
        const QRect place = units.ToPixels(QRect(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt()));
        // One line each: a caption with line breaks is what the dialog has to draw differently.
        const QString caption = QString(f[7]).replace(QStringLiteral("\\n"), QStringLiteral(" "));
        QWidget* w = nullptr;
        if (f[0] == u"combo") {
            auto* combo = new QComboBox(&dialog);
            combo->setEditable(true);
            QStringList list = items.values(f[1]);
            std::reverse(list.begin(), list.end());
            combo->addItems(list);
            combo->setCurrentIndex(f[2].toInt() <= 1002 ? 0 : -1);
            combo->setGeometry(place.x(), place.y(), place.width(), combo->fontMetrics().height() + 8);
            continue;
        }
        if (f[0] == u"button" || f[0] == u"multilinebutton") w = new QPushButton(caption, &dialog);
        else if (f[0] == u"edit") w = new QLineEdit(&dialog);
        else if (f[0] == u"listbox") w = new QListWidget(&dialog);
        else w = new QLabel(caption, &dialog);
        w->setGeometry(place);
    }
}

std::unique_ptr<QDialog> BareDialog(bool templateFont) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QStringLiteral("Orvandel"));
    dialog->setFixedSize(428, 218);
    if (templateFont) {
        QFont::insertSubstitution(QString::fromUtf8("新細明體"), QStringLiteral("AR PL UMing TW"));
        QFont font(QString::fromUtf8("新細明體"));
        font.setPointSize(9);
        dialog->setFont(font);
        AddTemplateWidgets(*dialog, DialogUnits::FromFont(font));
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
