/*
 * Keeps the open routes as rows of a list model, oldest first, and pairs each with a promise for
 * its result. push appends a row and returns the future; pop, popRoute and clearBackStack all end
 * in removeAt, which takes the row out and then completes the promise. Rows can shift when a route
 * below them closes, so a route is addressed by its id, which is not reused.
 */
#include "ToolsNavigator.h"

#include <algorithm>

ToolsNavigator::ToolsNavigator(QObject* parent) : QAbstractListModel(parent) { }

ToolsNavigator::~ToolsNavigator()
{
    // Each promise gets a value before it finishes, because a future finished without one has
    // nothing for its reader to take.
    for (Entry& entry : _routes) {
        entry.result->addResult(QVariant());
        entry.result->finish();
    }
}

int ToolsNavigator::rowCount(const QModelIndex& parent) const
{
    // The model is a flat list: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(_routes.size());
}

QVariant ToolsNavigator::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _routes.size())
        return {};
    const Entry& entry = _routes.at(index.row());
    switch (role) {
    case IdRole:
        return entry.id;
    case ComponentRole:
        return entry.route.component;
    case PropertiesRole:
        return entry.route.properties;
    case IsDialogRole:
        return entry.route.kind == NavigatorRoute::Kind::Dialog;
    case TransitionRole:
        return entry.route.transition == NavigatorRoute::Transition::Slide ? QStringLiteral("slide")
                                                                           : QStringLiteral("fade");
    case CancelableRole:
        return entry.route.isCancelable;
    case NameRole:
        return entry.route.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> ToolsNavigator::roleNames() const
{
    return {{IdRole, "routeId"}, {ComponentRole, "component"}, {PropertiesRole, "properties"},
        {IsDialogRole, "isDialog"}, {TransitionRole, "transition"}, {CancelableRole, "isCancelable"},
        {NameRole, "name"}};
}

QFuture<QVariant> ToolsNavigator::push(NavigatorRoute route)
{
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    // Taken before the promise moves into the entry, since the local pointer is empty after that.
    QFuture<QVariant> future = promise->future();
    const int row = static_cast<int>(_routes.size());
    beginInsertRows({}, row, row);
    _routes.append(Entry{_nextId++, std::move(route), std::move(promise)});
    endInsertRows();
    emit depthChanged();
    emit routesChanged();
    return future;
}

int ToolsNavigator::topRouteId() const
{
    // Ids start at 1, so 0 can stand for an empty stack.
    return _routes.isEmpty() ? 0 : _routes.last().id;
}

bool ToolsNavigator::hasRoute(int id) const
{
    return std::any_of(_routes.begin(), _routes.end(), [id](const Entry& entry) { return entry.id == id; });
}

QString ToolsNavigator::topComponent() const
{
    return _routes.isEmpty() ? QString() : _routes.last().route.component;
}

void ToolsNavigator::pop(const QVariant& result)
{
    if (canPop())
        removeAt(static_cast<int>(_routes.size()) - 1, result);
}

void ToolsNavigator::popRoute(int id, const QVariant& result)
{
    // Starting at row 1 protects the first route; its id, or one that has already left the stack,
    // changes nothing.
    for (int row = 1; row < _routes.size(); ++row) {
        if (_routes.at(row).id == id) {
            removeAt(row, result);
            return;
        }
    }
}

void ToolsNavigator::clearBackStack()
{
    // The size is tested again on each pass, so a route pushed while others close is popped too.
    while (canPop())
        pop();
}

void ToolsNavigator::removeAt(int row, const QVariant& result)
{
    beginRemoveRows({}, row, row);
    // Taking the entry out by value keeps its promise alive after the row is gone.
    Entry entry = _routes.takeAt(row);
    endRemoveRows();
    emit depthChanged();
    emit routesChanged();
    // Complete after the model changed: an awaiting flow may push the next route at once.
    entry.result->addResult(result);
    entry.result->finish();
}

void ToolsNavigator::setHasContext(bool value)
{
    if (_hasContext == value)
        return;
    _hasContext = value;
    emit hasContextChanged();
}
