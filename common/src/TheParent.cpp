/*
 * Defines one global window pointer, null until other code assigns it.
 */
#include "common/TheParent.h"

wxWindow* TheParent = nullptr;
