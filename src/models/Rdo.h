#pragma once
// The daily report's record moved to the domain layer; this header stays for the code that still
// includes it from here, until the hub's report tabs move onto their repository.

#include "domain/diarios/Rdo.h"
