import QtQuick

// Runs a button's action at most once at a time: while an action that returned a promise (anything
// with then()) is pending, further runs are ignored. A failing action clears the guard and fails on.
QtObject {
    id: guard

    property bool busy: false

    function run(action) {
        if (busy || !action)
            return
        busy = true
        let pending
        try {
            pending = action()
        } catch (error) {
            busy = false
            throw error
        }
        if (pending && typeof pending.then === "function")
            pending.then(function () { guard.busy = false }, function () { guard.busy = false })
        else
            busy = false
    }
}
