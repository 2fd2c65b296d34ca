/*
 * Measures a font once into two base sizes, then scales template coordinates by them: quarters of
 * baseX across, eighths of baseY down.
 */
#include "DialogUnits.h"

#include <QFontMetrics>

int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    // Half the divisor, added away from zero, does the rounding: -3 * 6 / 4 becomes (-18 - 2) / 4
    // = -5.
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

DialogUnits DialogUnits::FromFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halving after adding 1 rounds the average: 390 pixels give 15, then 8.
    return {(width / 26 + 1) / 2, metrics.height()};
}

int DialogUnits::X(int units) const { return MulDiv(units, baseX, 4); }
int DialogUnits::Y(int units) const { return MulDiv(units, baseY, 8); }

// Position and size convert separately, as the dialog manager converts a template.
QRect DialogUnits::ToPixels(const QRect& units) const {
    return {X(units.x()), Y(units.y()), X(units.width()), Y(units.height())};
}
