/*
 * Draws the program's SVG into an icon that holds one pixmap for each of eight sizes from 16 to
 * 256 pixels, each rendered from the vector source.
 */
#include "ui/ProgramIcon.h"

#include <QByteArray>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "app/ProgramDesktopEntry.h"

QIcon ProgramIcon() {
    const std::string_view svg = ProgramIconSvg();
    QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    QIcon icon;
    // Unreadable SVG gives an empty icon.
    if (!renderer.isValid()) return icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
