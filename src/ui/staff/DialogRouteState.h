#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

// The live side of a service dialog whose QML view binds to it (as its "dialog" property). It is mounted
// while the dialog's route is on the navigator's stack, from the moment the dialog opens until it is
// closed by whatever way; afterwards the state stays readable for a running step but counts as closed,
// so a step that awaited something checks isMounted() before it touches the dialog.
class DialogRouteState : public QObject {
    Q_OBJECT

public:
    // Opens the QML view `content` as the dialog route `name` with the state, and completes with the
    // route's pop result once it closes. The state lives until the view has faded out.
    static QCoro::Task<QVariant> present(
        std::unique_ptr<DialogRouteState> state, QString content, QString name, bool isCancelable);

    bool isMounted() const { return _mounted; }
    int routeId() const { return _routeId; }

protected:
    explicit DialogRouteState(QObject* parent = nullptr) : QObject(parent) { }

    // Run once the route is open; nothing by default.
    virtual void onMounted() { }
    // Closes the dialog with the pop result, if it is still open.
    void close(const QVariant& result);

private:
    void mount(int routeId);
    void dispose();

    int _routeId = 0;
    bool _mounted = false;
};
