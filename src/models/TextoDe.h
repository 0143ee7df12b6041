#pragma once
// The readers of stored values moved to the domain layer; this header stays for the code that
// still includes it from here.

#include "domain/DocumentFields.h"
