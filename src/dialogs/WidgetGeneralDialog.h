#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The modal frame every dialog opens through. The QML view of the same name draws the panel around the
// dialog's content, the close icon and the tap area beside the panel, and decides how the dialog can be
// left: close icon or a tap beside the panel of a cancelable dialog gives the boolean true, the back
// action gives no result, a non-cancelable dialog is left only through its own buttons.
class WidgetGeneralDialog {
public:
    struct Opened {
        int routeId = 0; // 0 when nothing was opened
        QFuture<QVariant> result; // the route's pop result
    };

    // Opens the dialog route of the QML component `content` with its initial properties. Before the
    // root view exists nothing is opened and the result is at once empty.
    static Opened open(
        const QString& content, const QVariantMap& properties, const QString& name, bool isCancelable = true);
    // Opens the dialog and completes with its pop result.
    static QCoro::Task<QVariant> show(
        QString content, QVariantMap properties, QString name, bool isCancelable = true);
};
