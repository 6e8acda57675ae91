#pragma once

#include "HttpClient.h"

// The pieces shared by the clients of the token-protected services (pairing payloads, terminals).
namespace authorizedclients {

// Adds "Authorization: Bearer <token>" when a token is stored, unless the request carries "not_auth".
void configureRequest(RequestOptions& options);
// The client that repeats a request after a token renewal: request configuration, compact log and crash
// integration, no renewal of its own.
std::shared_ptr<HttpClient> makeRefreshClient();

} // namespace authorizedclients
