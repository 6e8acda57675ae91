#include "DialogConnect.h"

#include "WidgetGeneralDialog.h"

QCoro::Task<QVariant> DialogConnect::show(bool isCancelable)
{
    return WidgetGeneralDialog::show(QStringLiteral("DialogConnect"),
        {{QStringLiteral("isCancelable"), isCancelable}}, QStringLiteral("connect"), isCancelable);
}
