/*
 * Paints the caption piece by piece, splitting it at line breaks and moving down one line spacing
 * each time, within the frame and margin.
 */
#include "MultiLineLabel.h"

#include <QPainter>
#include <QStyle>

void MultiLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    painter.setClipRect(area);
    const QFontMetrics metrics = fontMetrics();
    const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    int top = area.top();
    for (const QString& line : text().split(u'\n')) {
        // A line starting below the area would be clipped away whole, as would those after it.
        if (top > area.bottom()) break;
        const QRect lineArea(area.left(), top, area.width(), metrics.height());
        style()->drawItemText(&painter, lineArea, flags, palette(), isEnabled(), line, foregroundRole());
        top += metrics.lineSpacing();
    }
}
