#pragma once

// Registers the branding services as lazy singletons: AssetBundle (the built-in resources),
// TranslatorService, Translate, ServiceOrvaneBuildConfig (reads the registered Config),
// ServiceOrvaneDesign, ServiceOrvaneBaseUrl and ServiceAssets. Nothing is constructed here.
void registerBrandingServices();
