#include "app/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace tesmira {

namespace {
QPixmap paintIcon(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on the 64-unit grid of the installed picture.
    p.scale(side / 64.0, side / 64.0);
    const QColor ink(0x2d, 0x4a, 0x6b);
    p.setPen(QPen(ink, 3));
    p.setBrush(QColor(0xf4, 0xf1, 0xe8));
    p.drawRoundedRect(QRectF(8, 4, 48, 56), 4, 4);
    p.setPen(QPen(ink, 2));
    p.drawLine(QLineF(16, 14, 48, 14));
    p.drawLine(QLineF(14, 53, 50, 53));
    p.setPen(QPen(QColor(0x8a, 0x9b, 0xb0), 2));
    p.drawLine(QLineF(16, 20, 40, 20));
    p.setPen(Qt::NoPen);
    const QColor green(0x3f, 0x7d, 0x4e);
    p.fillRect(QRectF(16, 40, 7, 12), green);
    p.fillRect(QRectF(28, 32, 7, 20), green);
    p.fillRect(QRectF(40, 26, 7, 26), QColor(0xc8, 0x90, 0x2e));
    return pixmap;
}
} // namespace

QIcon programIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(paintIcon(side));
    return icon;
}

} // namespace tesmira
