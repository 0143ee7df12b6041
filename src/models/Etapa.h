#pragma once
// The stage of a schedule moved to the domain layer; this header stays for the code that still
// includes it from here, until that code moves onto the repositories.

#include "domain/obras/Etapa.h"
