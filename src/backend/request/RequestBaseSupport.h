#pragma once

#include "AnyError.h"

#include <optional>

class ToolsProgressIndicator;

// The parts of the generic request runner that do not depend on the result type.
namespace requestsupport {

// The shared progress indicator, or nullptr when none is registered.
ToolsProgressIndicator* progressIndicator();
// The generic way to show an error text: a toast, when there is a text.
void showToast(const std::optional<QString>& text);
// The error line of a failure while handling a request's outcome.
void logInternalError(const AnyError& error);

} // namespace requestsupport
