#pragma once

// Registers the services of the backend layer as lazy singletons: the token holder and the three REST
// clients (their base URLs come from the deployment settings of the registered Config).
void registerBackendServices();
