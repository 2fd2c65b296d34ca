// Helpers for the Qt tests: finding controls by their ID name and acting as the operator does.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

template <typename T>
T* Find(const QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no control named %s", name);
    return widget;
}

// The operator clicks the push button named `name`.
inline void Click(const QWidget& dialog, const char* name) {
    QTest::mouseClick(Find<QPushButton>(dialog, name), Qt::LeftButton);
}

// The operator picks item `index` with the arrow keys on the closed box.
inline void Choose(QComboBox* combo, int index) {
    combo->setFocus();
    if (index > 0) {
        combo->setCurrentIndex(index - 1);
        QTest::keyClick(combo, Qt::Key_Down);
    } else {
        combo->setCurrentIndex(1);
        QTest::keyClick(combo, Qt::Key_Up);
    }
}

inline int IndexOf(const QComboBox* combo, const char* text) { return combo->findText(QString::fromLatin1(text)); }

inline QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

inline QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines.append(list->item(i)->text());
    return lines;
}

// Runs `answer` on the next message box once it is up, as the operator answers it. Events run
// before the box appears (a command draws itself before each library call), so this waits for it.
inline void WhenMessageBoxShows(QObject* context, std::function<void(QMessageBox&)> answer) {
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        poll->stop();
        poll->deleteLater();
        answer(*box);
    });
    poll->start(1);
}
