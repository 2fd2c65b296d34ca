// Dialog units to pixels, as Windows converts them from the dialog's font.
#pragma once

#include <QFont>
#include <QRect>

struct DialogUnits {
    int baseX = 0;  // average width of the 52 letters, rounded
    int baseY = 0;  // font height

    static DialogUnits FromFont(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect ToPixels(const QRect& units) const;
};

// a * b / c rounded half away from zero, as Windows' MulDiv.
int MulDiv(int a, int b, int c);
