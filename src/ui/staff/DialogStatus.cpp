#include "DialogStatus.h"

#include "WidgetGeneralDialog.h"

QCoro::Task<QVariant> DialogStatus::show()
{
    return WidgetGeneralDialog::show(QStringLiteral("DialogStatus"), {}, QStringLiteral("status"));
}
