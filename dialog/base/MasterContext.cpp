/*
 * Defines the shared context, which starts with the header's default values.
 */
#include "MasterContext.h"

MasterContext masterContext;
