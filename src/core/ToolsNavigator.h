#pragma once

#include <QAbstractListModel>
#include <QFuture>
#include <QPromise>
#include <QVariantMap>

#include <memory>

// One entry of the navigation stack: a page or a modal dialog drawn by the QML view of the same name.
// A page fades in and out (FadeRoute) or slides in; a dialog lies in the dialog frame over a barrier.
struct NavigatorRoute {
    enum class Kind { Page, Dialog };
    enum class Transition { Fade, Slide };

    NavigatorRoute(QString component, QVariantMap properties = {}, Kind kind = Kind::Page,
        Transition transition = Transition::Fade, bool isCancelable = false, QString name = {})
        : component(std::move(component))
        , properties(std::move(properties))
        , kind(kind)
        , transition(transition)
        , isCancelable(isCancelable)
        , name(name.isEmpty() ? this->component : std::move(name))
    {
    }

    QString component; // QML component, e.g. "ScreenHome", "WidgetAlert"
    QVariantMap properties; // initial properties of the view
    Kind kind;
    Transition transition;
    // A dialog the user may leave: close icon or a tap beside the panel (result true), back (no result).
    bool isCancelable;
    QString name; // the route's name and barrier label; the component's name unless given
};

// The route stack of the application. C++ pushes routes and awaits their pop result; the root view
// renders the stack (pages, then dialogs with their barrier). The first route is the home screen and
// is never popped.
class ToolsNavigator : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(bool hasContext READ hasContext WRITE setHasContext NOTIFY hasContextChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ComponentRole,
        PropertiesRole,
        IsDialogRole,
        TransitionRole,
        CancelableRole,
        NameRole
    };

    explicit ToolsNavigator(QObject* parent = nullptr);
    ~ToolsNavigator() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Pushes the route; the future completes with the pop result (an invalid QVariant for none).
    // Routes still open when the navigator goes away complete without result.
    QFuture<QVariant> push(NavigatorRoute route);
    int topRouteId() const;
    // Whether the route is still on the stack.
    bool hasRoute(int id) const;

    Q_INVOKABLE bool canPop() const { return _routes.size() > 1; }
    // Pops the top route with the result, only if it can pop.
    Q_INVOKABLE void pop(const QVariant& result = {});
    // Closes a route wherever it is in the stack (a dialog that closes itself).
    Q_INVOKABLE void popRoute(int id, const QVariant& result = {});
    // Pops every route above the first.
    Q_INVOKABLE void clearBackStack();
    Q_INVOKABLE QString topComponent() const;

    int depth() const { return static_cast<int>(_routes.size()); }
    // True once the root view is shown: before that no dialog can be presented.
    bool hasContext() const { return _hasContext; }
    void setHasContext(bool value);

signals:
    void depthChanged();
    void hasContextChanged();
    void routesChanged();

private:
    struct Entry {
        int id;
        NavigatorRoute route;
        std::shared_ptr<QPromise<QVariant>> result;
    };
    void removeAt(int row, const QVariant& result);

    QList<Entry> _routes;
    int _nextId = 1;
    bool _hasContext = false;
};
