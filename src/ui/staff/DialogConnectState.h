#pragma once

#include "DialogRouteState.h"
#include "PayloadRecords.h"

#include <QCoroTask>

class AnyError;
class WidgetAlert;

// The pairing dialog's state: the code typed by the staff member and whether the pairing service
// rejected it. Its button makes sure a token exists, asks the pairing service for the payload of the
// code, has the staff member confirm the restaurant, stores the pairing, connects, subscribes and
// replaces the dialog with the status dialog. No code scanner is offered.
class DialogConnectState : public DialogRouteState {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    // The pairing service did not know the code; cleared by the next change of the code.
    Q_PROPERTY(bool codeError READ codeError NOTIFY codeErrorChanged)

public:
    explicit DialogConnectState(QObject* parent = nullptr) : DialogRouteState(parent) { }

    QString code() const { return _code; }
    void setCode(const QString& code);
    bool codeError() const { return _codeError; }

    // The button: sends the code exactly as typed; does nothing for an empty code or while an attempt
    // still obtains its token.
    Q_INVOKABLE void onButtonTap();
    // Token check and payload request. The request runs on its own: this returns once it is sent.
    QCoro::Task<> handleCode(QString code);
    // Confirmation, then store, connect, subscribe and the status dialog.
    QCoro::Task<> onResponsePayload(RootPayload payload);

signals:
    void codeChanged();
    void codeErrorChanged();

private:
    QCoro::Task<> runButtonTap(QString code);
    static WidgetAlert confirmationAlert(const QString& restaurantName);
    void subscribeAndShowStatus();
    void setCodeError(bool codeError);
    static void showTokenError(const AnyError& error);

    QString _code;
    bool _codeError = false;
    bool _isTapRunning = false;
};
