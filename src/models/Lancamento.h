#pragma once
// The finance entry and its arithmetic moved to the domain layer; this header stays for the code
// that still includes it from here, until the finance screens move onto their repository.

#include "domain/financeiro/Lancamento.h"
