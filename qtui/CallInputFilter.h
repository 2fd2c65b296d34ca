// Installed on the application while a library call runs: eats the operator's mouse presses,
// releases, double-clicks, wheel turns and keys, and lets every other event through.
#pragma once

#include <QObject>

class CallInputFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
