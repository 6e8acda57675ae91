#pragma once

#include <QString>

// The application's side of request handling that does not depend on the result type.
namespace requestpolicy {

// Shows the standard error alert over the current screen; silently does nothing before the first
// screen exists, and never lets a failure of the alert reach the request.
void showErrorAlert(const QString& text, const QString& debugMessage);
// Whether the token holder has a token.
bool isTokenStored();
// Forgets the token and the pairing (the backend no longer accepts the display's login).
void forgetLogin();

} // namespace requestpolicy
