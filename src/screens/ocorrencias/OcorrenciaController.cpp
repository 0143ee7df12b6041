#include "screens/ocorrencias/OcorrenciaController.h"

#include "moc_OcorrenciaController.cpp"
