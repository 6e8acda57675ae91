#pragma once

// Registers the services of the backend layer as lazy singletons: the token holder and the three REST
// clients (their base URLs come from the deployment settings of the registered Config), and the
// built-in request texts unless translated ones are registered already.
void registerBackendServices();
