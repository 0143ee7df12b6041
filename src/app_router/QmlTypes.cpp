#include "app_router/QmlTypes.h"

// The declarations have no code of their own; their moc code is compiled here.
#include "moc_QmlTypes.cpp"
