#pragma once

#include "dialect.h"

namespace pemra {

// The pair's own two files as the editor saves them, byte for byte: "kod" the code listing,
// "off" the offset listing.
Dialect KodDialect();
Dialect OffDialect();

}  // namespace pemra
