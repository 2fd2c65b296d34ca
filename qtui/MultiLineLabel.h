// A label whose caption has line breaks, drawn one line at a time. Qt draws a break inside one
// text as the font's missing glyph, and hinting that glyph makes FreeType set up its CJK metrics
// from dozens of glyphs spread over the font file: megabytes made resident for a column of "|".
#pragma once

#include <QLabel>

class MultiLineLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
