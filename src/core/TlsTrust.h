#pragma once

#include <QString>

// Adds the CA certificates of a PEM file to the process-wide TLS configuration, so every network
// access manager created afterwards trusts them (private clouds, the local simulator). Returns the
// number of certificates added; a missing or unreadable file adds none and logs why.
int installExtraCaCertificates(const QString& pemPath);
