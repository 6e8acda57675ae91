#pragma once

#include "HttpMessages.h"

// The body of a REST answer as a JSON object; an empty or non-object body fails as a parse failure.
Json responseObject(const HttpResponse& response);
