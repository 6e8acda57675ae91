#pragma once

// Registers the services of the link layer as lazy singletons, each also under the interfaces other
// parts look it up by: the pairing store as the backend's PairingStore (cleared when the login is
// rejected), the terminal session as TerminalLinkSession and the health monitor as BrokerHealthMarks
// (for the broker service), the message handler as BusMessageHandler, and the broker service as
// BrokerLink (for the terminal session).
void registerLinkServices();
