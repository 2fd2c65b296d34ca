/*
 * Loads the dialog's controls and combo box items from two tab-separated resource tables. DataRows
 * drops blank lines and lines starting with #, and Load turns the remaining rows into a
 * DialogTemplate, keeping their order.
 */
#include "DialogTemplate.h"

#include <QFile>
#include <QTextStream>

namespace {

QStringList DataRows(const QString& path) {
    QFile file(path);
    QStringList rows;
    // A table that cannot be opened looks like an empty one; Load reports no error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty() && !line.startsWith(u'#')) rows.append(line);
    }
    return rows;
}

ControlKind KindOf(const QString& word) {
    if (word == u"combo") return ControlKind::Combo;
    if (word == u"button") return ControlKind::Button;
    if (word == u"multilinebutton") return ControlKind::MultiLineButton;
    if (word == u"edit") return ControlKind::Edit;
    if (word == u"listbox") return ControlKind::ListBox;
    // Any other word, a misspelt one included, becomes a label.
    return ControlKind::Label;
}

}  // namespace

QStringList DialogTemplate::ItemsOf(const QString& name) const {
    QStringList list;
    for (const auto& [control, text] : items)
        if (control == name) list.append(text);
    return list;
}

DialogTemplate DialogTemplate::Load() {
    DialogTemplate t;
    for (const QString& row : DataRows(QStringLiteral(":/orvandel/IDD_MAIN.tsv"))) {
        // Fields 0 to 7 are read without further checks, so shorter rows are skipped.
        const QStringList f = row.split(u'\t');
        // The dialog's own row: its size, caption and font are DialogTemplate's constants.
        if (f.size() < 8 || f[0] == u"dialog") continue;
        TemplateControl c;
        c.kind = KindOf(f[0]);
        c.name = f[1];
        c.id = f[2].toInt();
        c.units = QRect(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt());
        // A row is a single line, so a line break in a caption is written as a backslash and an n.
        c.caption = QString(f[7]).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        if (f.size() > 8) c.labels = f[8];
        if (f.size() > 9) c.spokenName = f[9];
        t.controls.append(c);
    }
    for (const QString& row : DataRows(QStringLiteral(":/orvandel/IDD_MAIN_items.tsv"))) {
        const qsizetype tab = row.indexOf(u'\t');
        // Only the first tab separates, so the text may contain tabs. Rows with no tab or no
        // control name are dropped.
        if (tab > 0) t.items.append({row.left(tab), row.mid(tab + 1)});
    }
    return t;
}
