#pragma once

// Registers the services of the link layer as lazy singletons. The pairing store is also registered as
// the PairingStore of the backend layer, which the token holder clears when the login is rejected. The
// broker service registers itself as the BrokerLink the terminal session uses.
void registerLinkServices();
