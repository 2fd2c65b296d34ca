// Installed on the application while a library call runs: eats the operator's mouse presses,
// releases, double-clicks, wheel turns and key presses, and lets every other event through.
#pragma once

#include <QObject>

class CallInputFilter : public QObject {
public:
    static bool IsOperatorInput(const QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
