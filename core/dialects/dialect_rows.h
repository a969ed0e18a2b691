#pragma once

#include "dialect.h"

namespace pemra {

// The rows of the table of dialects, each in a file of its own (<name>_dialect.cpp).
Dialect DtDialect();
Dialect PicTableDialect();
Dialect Pic18Dialect();
Dialect CDialect();
Dialect AvrDialect();
Dialect SdccDialect();
Dialect Hd44780Dialect();
Dialect BdfDialect();

}  // namespace pemra
