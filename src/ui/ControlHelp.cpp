#include "ui/ControlHelp.h"

#include <QString>
#include <QWhatsThis>
#include <QWidget>

void SetControlHelp(QWidget* control, const QString& text) {
    control->setWhatsThis(text);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, control,
                     [control](const QPoint& at) {
                         // 16 pixels below the pointer, so the text does not
                         // hide what was clicked.
                         QWhatsThis::showText(control->mapToGlobal(at) + QPoint(0, 16),
                                              control->whatsThis(), control);
                     });
}
